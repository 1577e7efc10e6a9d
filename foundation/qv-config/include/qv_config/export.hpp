#pragma once

// The C++ headers' name for the export mark; the definition is shared with the C header.
#include <qv_config/export.h>
