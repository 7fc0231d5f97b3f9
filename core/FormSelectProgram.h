#pragma once
// The developer launcher: one button per edition that starts it, the per-edition "Design" and
// "Compile" switches and the chosen packs of four editions, kept as per-program properties.
// Started by its own executable (quenda-launcher); nothing in the normal start opens it.
#include <QWidget>
#include <array>

class QAbstractButton;
class QCheckBox;
class QPushButton;

class FormSelectProgram : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 21;

    explicit FormSelectProgram(QWidget* parent = nullptr);

    /// The caption of an edition's button.
    static QString EditionName(int edition);
    /// Whether the launcher offers the edition in packs (it has a pack group).
    static bool OffersPacks(int edition);

    std::array<QPushButton*, kRows> CmdSelectProgram{};
    std::array<QCheckBox*, kRows> CheckDesign{};
    std::array<QCheckBox*, kRows> CheckCompile{};
    std::array<QPushButton*, 2> OptionLindmoorPack{};
    std::array<QPushButton*, 4> OptionVerbenaPack{};
    std::array<QPushButton*, 3> OptionAuralisPack{};
    std::array<QPushButton*, 3> OptionRidgewayPack{};

public slots:
    void CmdSelectProgram_Click(int index);
    void CheckDesign_Click(int index);
    void CheckCompile_Click(int index);
    void OptionLindmoorPack_Click(int index);
    void OptionVerbenaPack_Click(int index);
    void OptionAuralisPack_Click(int index);
    void OptionRidgewayPack_Click(int index);

public:
    /// What a button does for its edition: the edition's setup as the launcher's run. Editions
    /// without a button (22 to 31) are started this way by the developer's tests.
    void startEdition(int edition);

protected:
    /// Closing the launcher ends the program (Module1::EndProgram).
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    /// The Design and Compile boxes from the stored settings of each row's edition and chosen pack.
    void showStoredBoxes();
};
