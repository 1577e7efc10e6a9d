// The framework's code lives in its static parts, linked in whole; a shared library needs at
// least one source of its own.
