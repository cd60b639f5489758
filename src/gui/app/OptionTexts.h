#pragma once
// The option table's captions, hints and text-field captions (English, in the
// Qt-free core) in the user's language.
#include <QString>

// The translation of one of the option table's texts; nullptr gives an empty text.
QString OptionText(const char* english);
