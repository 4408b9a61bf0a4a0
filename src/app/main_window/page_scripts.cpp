#include "app/main_window/page_scripts.hpp"

#include "base/json/json.hpp"

namespace ostrel::app {

// Puts IN_APP_HOSTS, in the table's order, between the script's head and tail as a JSON array of
// strings.
std::string build_link_click_script() {
  base::Json hosts = base::Json::array();
  for (const std::string_view host : IN_APP_HOSTS) hosts.push_back(std::string(host));
  std::string script(LINK_CLICK_SCRIPT_HEAD);
  script += base::write_json(hosts);
  script += LINK_CLICK_SCRIPT_TAIL;
  return script;
}

}  // namespace ostrel::app
