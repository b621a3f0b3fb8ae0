/*
 * Plants a link or a pipe under the copy's name, tries a save, and checks that it is refused with
 * Error02 while the slot file and the links' targets stay as they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "storage/store_slot.h"
#include "storage/store_slot_fixture.h"

namespace {

// Symbolic links and pipes, which the Windows tests cannot plant.
TEST_F(StoreSlotTest, NeverWritesThroughALinkOrAPipeWhereTheCopyGoes) {
  put("magicfield.dat", startingFile());
  put("elsewhere", "not mine\n");
  const struct {
    const char* what;
    void (*plant)();
  } plants[] = {
      {"a link to another file",
       [] { std::filesystem::create_symlink("elsewhere", "tempfiled.tmp"); }},
      {"a dangling link", [] { std::filesystem::create_symlink("missing", "tempfiled.tmp"); }},
      {"a link to the file itself",
       [] { std::filesystem::create_symlink("magicfield.dat", "tempfiled.tmp"); }},
      {"a pipe", [] { mkfifo("tempfiled.tmp", 0600); }},
  };
  for (const auto& plant : plants) {
    plant.plant();
    // The fixture's store appends to output_, so without this the second plant would be compared
    // with two messages.
    output_.clear();
    EXPECT_FALSE(store(1, someMagics())) << plant.what;
    EXPECT_EQ(output_, "tempfiled.tmpが開けません Error02\n") << plant.what;
    EXPECT_EQ(contents("magicfield.dat"), startingFile()) << plant.what;
    EXPECT_EQ(contents("elsewhere"), "not mine\n") << plant.what;
    EXPECT_FALSE(exists("missing")) << plant.what;
    // Removes the link itself, not its target, and frees the name: create_symlink and mkfifo fail
    // on one already taken.
    std::filesystem::remove("tempfiled.tmp");
  }
}

}  // namespace
