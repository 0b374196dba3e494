#include <gtest/gtest.h>

#include "desktop_fixture.h"

namespace quorvane::commands::testing {
namespace {

using nlohmann::json;
using platform::kStringType;

using CopyCommands = DesktopCommandTest;

TEST_F(CopyCommands, CopyOcrTextWritesTheRecognisedTextOnly) {
  add_item({.id = "shot",
            .kind = "image",
            .plain_text = "Image 2×2",
            .image_path = "images/shot.png",
            .ocr_text = "Quorvane reads\nthis picture"});
  add_item({.id = "blank", .kind = "image", .plain_text = "Image 2×2", .image_path = "images/blank.png"});
  pasteboard_->set_text("before");
  const std::string row_before = copy_state("shot");

  auto copied = invoke("copy_ocr_text", {{"id", "shot"}});
  ASSERT_TRUE(copied.ok) << copied.json;
  EXPECT_EQ(copied.json, "null");
  EXPECT_EQ(pasteboard_data(kStringType), "Quorvane reads\nthis picture");
  EXPECT_TRUE(gate_->skip_next.load());
  EXPECT_EQ(copy_state("shot"), row_before);

  struct Case {
    std::string id;
    std::string answer;
  };
  const Case cases[] = {
      {"blank", "unsupported clipboard payload"},
      {"   ", "item not found"},
      {" shot", "item not found"},
  };
  pasteboard_->set_text("before");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    gate_->skip_next = false;
    auto refused = invoke("copy_ocr_text", {{"id", c.id}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.value(), c.answer);
    EXPECT_FALSE(gate_->skip_next.load()) << "the gate is not armed for a refused copy";
    EXPECT_EQ(pasteboard_data(kStringType), "before");
  }

  pasteboard_->fail_writes(true);
  gate_->skip_next = false;
  EXPECT_EQ(invoke("copy_ocr_text", {{"id", "shot"}}).value(), "clipboard unavailable");
  EXPECT_FALSE(gate_->skip_next.load()) << "a failed write disarms the gate";

  poison_store();
  EXPECT_EQ(invoke("copy_ocr_text", {{"id", "shot"}}).value(), "internal error: database lock poisoned");
}

}  // namespace
}  // namespace quorvane::commands::testing
