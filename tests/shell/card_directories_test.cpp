// The mount points of /proc/mounts that can hold a logger card.
#include "shell/card_directories.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelmos {
namespace {

// One mount table, the user name whose /run/media entries count, and the mount points expected in
// order.
struct MountsCase {
  const char* name;
  const char* mounts;
  const char* user;
  std::vector<std::string> expected;
};

// In the first case, the repeated /media line appears once, and another user's /run/media entry is
// left out. /mntx does not count as /mnt, and /media itself, a tmpfs, is not listed. The \040
// escape becomes a blank. Without a user name nothing under /run/media is taken. \011 and \134 are
// decoded, while the incomplete "\04" stays literal. A line without a mount point is skipped, and
// a last line without a line end is still read.
TEST(CardMountPoints, RemovableMediaInTableOrderEachOnce) {
  const std::vector<MountsCase> cases = {
      {"desktop, user and plain mounts",
       "/dev/sda1 / ext4 rw,relatime 0 0\n"
       "proc /proc proc rw 0 0\n"
       "/dev/sdb1 /media/anna/KELMOS\\040CF vfat rw,nosuid 0 0\n"
       "/dev/sdc1 /run/media/anna/CARD vfat rw 0 0\n"
       "/dev/sdd1 /run/media/bert/OTHER vfat rw 0 0\n"
       "/dev/sde1 /mnt vfat rw 0 0\n"
       "/dev/sdf1 /mnt/cf vfat rw 0 0\n"
       "/dev/sdg1 /mntx vfat rw 0 0\n"
       "/dev/sdb1 /media/anna/KELMOS\\040CF vfat rw,nosuid 0 0\n"
       "tmpfs /media tmpfs rw 0 0\n",
       "anna",
       {"/media/anna/KELMOS CF", "/run/media/anna/CARD", "/mnt", "/mnt/cf"}},
      {"no user name: nothing under /run/media",
       "/dev/sdc1 /run/media/anna/CARD vfat rw 0 0\n/dev/sdb1 /media/CF vfat rw 0 0\n", "", {"/media/CF"}},
      {"/run/media of the user itself is no card", "tmpfs /run/media/anna tmpfs rw 0 0\n", "anna", {}},
      {"tab, backslash and a broken escape",
       "/dev/sdb1 /media/a\\011b vfat rw 0 0\n/dev/sdc1 /media/c\\134d vfat rw 0 0\n/dev/sdd1 /media/e\\04 vfat rw 0 0\n",
       "anna",
       {"/media/a\tb", "/media/c\\d", "/media/e\\04"}},
      {"a line without a mount point and no line end", "/dev/sdb1\n/dev/sdc1 /mnt/usb vfat rw 0 0", "anna",
       {"/mnt/usb"}},
      {"empty table", "", "anna", {}},
  };
  for (const MountsCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CardMountPoints(c.mounts, c.user), c.expected);
  }
}

}  // namespace
}  // namespace kelmos
