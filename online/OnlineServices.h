#pragma once
// Puts the online services in place: the update window and the start-up web page behind the start
// screen's hooks, and the program folder put right after an update that a crash interrupted.
namespace Online {
void installOnlineServices();
}
