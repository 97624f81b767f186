#include "platform/device_access.h"

#include <grp.h>
#include <sys/stat.h>

#include <cerrno>

namespace platform {

std::string PermissionHint(const std::string& path, int error_number) {
  if (error_number != EACCES && error_number != EPERM) return "";
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || st.st_gid == 0) return "";
  std::string group;
  if (struct group* g = ::getgrgid(st.st_gid)) {
    group = g->gr_name;
  } else {
    group = std::to_string(st.st_gid);
  }
  return " (the device belongs to the group " + group + "; join it with sudo usermod -aG " + group +
         " $USER, then log in again)";
}

}  // namespace platform
