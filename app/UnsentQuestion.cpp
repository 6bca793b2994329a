#include "app/UnsentQuestion.h"

#include "app/MessageBox.h"
#include "app/WindowTexts.h"

bool MayLoseUnsentWork(QWidget* parent, TAddedText question) {
    return MessageBox::Question(parent, Text(ProgramTitle), Text(question), MessageBox::No) ==
           MessageBox::Yes;
}
