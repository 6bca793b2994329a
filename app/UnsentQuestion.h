#pragma once

#include "model/AddedTexts.h"

class QWidget;

// The one question before work neither sent nor saved is lost (a close, a
// receive or an open over it): a warning box, Yes and No, No the default.
// True when the operator answers Yes.
bool MayLoseUnsentWork(QWidget* parent, TAddedText question);
