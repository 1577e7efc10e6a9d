#pragma once
#include <qv_base/result.hpp>

namespace qv_i18n {

using qv_base::Err;
using qv_base::Result;

}  // namespace qv_i18n
