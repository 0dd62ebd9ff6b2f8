#pragma once
// The link record built by hand from --tcp/--serial and their companions, as the
// identity dialog fills it.
#include <optional>
#include <string_view>

#include "link/comm_settings.h"
#include "options.h"

namespace kelmos::cli {

// "COM5" (any letter case) gives 5; anything else is a device path.
std::optional<int> ComPortNumber(std::string_view device);

// Requires link.HasLink().
CommSettings BuildCommSettings(const LinkOptions& link);

}  // namespace kelmos::cli
