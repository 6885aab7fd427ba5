#pragma once
// The clinical file's several-line boxes are the program's own (platform/text_box.h).

#include "platform/text_box.h"

namespace clinical {

using TextBox = platform::TextBox;

}  // namespace clinical
