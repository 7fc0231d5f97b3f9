#pragma once
// Puts the core's skinned windows behind the hooks through which the core logic calls them
// (Services::hooks().showMessageForm and showFormSplash).
void installCoreWindows();
