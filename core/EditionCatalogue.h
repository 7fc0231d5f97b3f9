#pragma once
// Look-ups about the running edition and pack: captions, pack texts, the Corvane test, disc counts.
#include <QString>
#include <cstdint>

class QWidget;

namespace Module1 {

/// The caption of the running edition and pack; empty when the window keeps its own.
QString MainCaption();
/// Sets the window's caption from MainCaption() when there is one.
void SetMainCaption(QWidget* window);
QString GetPackText(int32_t edition);
/// Edition 10 packs 6 to 9 and 11; without arguments, for the running edition and pack.
bool IsCorvanePack(int32_t edition, int16_t pack);
bool IsCorvanePack();
int16_t GetPackBookEdition();
int16_t GetDiscCount(int32_t edition);
int16_t GetEditionByIndex(int index);

} // namespace Module1
