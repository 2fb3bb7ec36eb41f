/*
 * Takes errno texts from std::generic_category, whose values are POSIX errno codes.
 */
#include "core/system_error.h"

#include <system_error>

namespace tallix {

std::string SystemErrorText(int err) { return std::generic_category().message(err); }

}  // namespace tallix
