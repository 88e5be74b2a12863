#pragma once
// A tag box tells the user of the characters its tag cannot hold as the focus
// leaves it after an edit (UnheldTagText), not while the user still types.

#include <memory>

class QLineEdit;

namespace kelbrin {

class UnheldTagText;

// `fieldCaption` is the text number of the box's caption, which names it.
void TellUnheldOnLeaving(QLineEdit* box, int fieldCaption, std::shared_ptr<UnheldTagText> told);

} // namespace kelbrin
