#pragma once

#include <string>
#include <vector>

#include "commands/command_call.h"
#include "core/result.h"
#include "persistence/clipboard_item.h"

namespace quorvane::commands {

// The item's JSON text as the page receives it: its 20 columns in column order, NULL columns as null, with
// `image_abs_path` after `image_path` only when it is set (21 keys then, else 20).
std::string clipboard_item_json(const persistence::ClipboardItem& item);

// The items' JSON array text, in list order.
std::string clipboard_item_list_json(const std::vector<persistence::ClipboardItem>& items);

// Answers with the item, or with the error's text.
void respond_item(CommandCall& call, const Result<persistence::ClipboardItem>& item);

// Answers with the items as a JSON array in list order, or with the error's text.
void respond_item_list(CommandCall& call, const Result<std::vector<persistence::ClipboardItem>>& items);

}  // namespace quorvane::commands
