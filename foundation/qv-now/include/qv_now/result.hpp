#pragma once
#include <qv_base/result.hpp>

namespace qv_now {

using qv_base::Err;
using qv_base::Result;

}  // namespace qv_now
