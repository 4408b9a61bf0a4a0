#pragma once

#include <string>
#include <string_view>

namespace ostrel::components::single_instance {

// The named objects through which starts of one application find each other.
struct HandoverObjects {
  std::wstring mutex;         // {identifier}-sim: exists while an instance runs
  std::wstring window_class;  // {identifier}-sic
  std::wstring window_name;   // {identifier}-siw: the running instance's hand-over window
};

HandoverObjects handover_objects(std::string_view identifier);

}  // namespace ostrel::components::single_instance
