#pragma once
#include <qv_base/json.hpp>
#include <qv_i18n/result.hpp>

// The library's values are read from their serialized (JSON) form through the one strict JSON
// layer: each is one JSON string, anything else is refused with an error that names what was
// expected, in the words the value's reader gives.
namespace qv_i18n {

// Why a serialized value could not be read. Reading is all or nothing: an error means no value.
using DeError = qv_base::json::Error;

}  // namespace qv_i18n
