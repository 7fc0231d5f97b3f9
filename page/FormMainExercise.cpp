// Exercise input: the edit box of text-box exercises, check boxes, the Tab order and saving answers.
#include "page/FormMain.h"

void FormMain::createExerciseControls() {}

void FormMain::SetTextBoxToObject() {}

void FormMain::DisableCorrectanswer() {}

void FormMain::CheckTextBoxAnswerCavFile() {}
