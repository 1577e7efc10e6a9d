# Run with -DHOMES=<the build's test homes> (cmake -P): ends with an error that names each home
# that a test program left there, and with nothing when none stands.
file(GLOB left LIST_DIRECTORIES true "${HOMES}/*")
if(left)
  list(JOIN left "\n  " named)
  message(FATAL_ERROR "test programs left their homes:\n  ${named}")
endif()
