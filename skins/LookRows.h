#pragma once
// The small builders the start-screen look tables are written with: a picture of each state, a row
// placing one member, a table of the classic or extended style and a rule over members.
#include "skins/LayoutEngine.h"

#include <QList>
#include <QPoint>
#include <QString>

namespace Skins::LookRows {

inline const QString kFP = QStringLiteral("FirstPage_");
inline const QString kHeader = QStringLiteral("FormSelectBook_Header_");

inline PictureSpec up(const QString& name) { return {PictureState::Up, name, false}; }
inline PictureSpec hover(const QString& name) { return {PictureState::Move, name, false}; }
inline PictureSpec down(const QString& name) { return {PictureState::Down, name, false}; }
inline PictureSpec disabled(const QString& name) { return {PictureState::Disable, name, false}; }
inline PictureSpec noHover() { return {PictureState::Move, QString(), true}; }
/// The empty picture as hover picture: an assignment, unlike `noHover`.
inline PictureSpec emptyHover() { return {PictureState::Move, QString(), false}; }

inline MemberSpec row(int index, QList<PictureSpec> pictures, QPoint at, const QString& tip = QString())
{
    MemberSpec m;
    m.index = index;
    m.pictures = std::move(pictures);
    m.at = at;
    m.toolTip = tip;
    return m;
}

/// "<base><u>", "<base><m>", "<base><d>": normal, hover, pressed.
inline MemberSpec states(int index, const QString& base, const char* u, const char* m, const char* d, QPoint at,
                         const QString& tip)
{
    return row(index, {up(base + QLatin1String(u)), hover(base + QLatin1String(m)), down(base + QLatin1String(d))},
               at, tip);
}

inline MemberSpec kept(MemberSpec m)
{
    m.placement = Placement::Keep;
    return m;
}

/// A look's table with its style and background; the rows and rules follow.
inline LayoutTable table(const QString& procedure, LayoutStyle style, const QString& background = QString())
{
    LayoutTable t;
    t.procedure = procedure;
    t.style = style;
    t.background = background;
    return t;
}

inline LayoutTable classic(const char* procedure, const char* background = "FirstPage_Background")
{
    return table(QString::fromLatin1(procedure), LayoutStyle::Classic, QString::fromLatin1(background));
}

inline LayoutTable extended(const QString& procedure)
{
    return table(procedure, LayoutStyle::Extended, kFP + QStringLiteral("Background"));
}

inline LayoutRule memberRule(LayoutRule::Kind kind, QList<int> members, const char* packGlobal = nullptr,
                             QList<int16_t> packs = {}, LayoutRule::DesignCondition design = LayoutRule::AnyMode)
{
    LayoutRule r;
    r.kind = kind;
    r.members = std::move(members);
    if (packGlobal)
        r.packGlobal = QString::fromLatin1(packGlobal);
    r.packs = std::move(packs);
    r.design = design;
    return r;
}

} // namespace Skins::LookRows
