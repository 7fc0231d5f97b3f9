// Object actions: what a press on each kind of page object does.
#include "page/FormMain.h"
