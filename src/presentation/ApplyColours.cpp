/*
 * Applies the stored colours and line settings to a list window's labels and its grid.
 * ApplyColours takes fallback values from colourDefaults for the given colour count, writes label
 * colours as style sheets and grid settings straight into the grid's record. Labels come first and
 * null ones are skipped; without a grid the function stops there. The pushed-light colour is not
 * applied but returned to the caller either way.
 */
#include "presentation/ApplyColours.h"

#include "grid/GridView.h"
#include "grid/Pictures.h"
#include "platform/Desktop.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <QLabel>

namespace presentation {

namespace keys = settings::keys;

namespace {

QString cssColour(quint32 colour) {
    return platform::resolveColour(colour).name();
}

void setTextColour(QLabel* label, quint32 colour) {
    // setStyleSheet replaces the label's whole style sheet, so any other style set on it before is
    // lost.
    if (label)
        label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColour(colour)));
}

} // namespace

int indentStep() {
    // Half the icon strip's width plus 4: a strip 24 wide gives a step of 16.
    return grid::markIconStrip().width() / 2 + 4;
}

quint32 ApplyColours(const ColourTargets& t, const settings::SettingsStore& store, qint64 displayColourCount,
                     bool levelColouring) {
    const auto d = keys::colourDefaults(displayColourCount);
    setTextColour(t.PRVBTN, store.readColour(keys::ListButtonCol, d.listButton));
    const quint32 sortColour = store.readColour(keys::SortButtonCol, d.sortButton);
    for (QLabel* b : t.SRTBTN)
        setTextColour(b, sortColour);
    setTextColour(t.TOPBTN, store.readColour(keys::LevelButtonCol, d.levelButton));
    // Read before the grid test because both returns need it.
    const quint32 pushedLight = store.readColour(keys::PushedLightCol, d.pushedLight);
    const QString headerStyle = QStringLiteral("color: %1; background: %2;")
                                    .arg(cssColour(store.readColour(keys::TitleForeCol, d.titleFore)),
                                         cssColour(store.readColour(keys::TitleBackCol, d.titleBack)));
    for (QLabel* header : t.ITMNAM)
        if (header)
            header->setStyleSheet(headerStyle);
    if (!t.GRIDDISP)
        return pushedLight;

    t.GRIDDISP->surface().setForeColour(store.readColour(keys::ListForeCol, d.listFore));
    t.GRIDDISP->surface().setBackColour(store.readColour(keys::ListBackCol, d.listBack));
    grid::GridRec& g = t.GRIDDISP->rec();
    g.ColCount = 3;
    g.VLineColor = store.readColour(keys::ListVLineCol, d.vLine);
    // The fallbacks differ: -1 counts as on and 0 as off, so vertical lines are drawn by default
    // and horizontal ones are not.
    g.VLineWidth = store.readFlag(keys::KeiDispV, -1) ? 1 : 0;
    g.HLineColor = store.readColour(keys::ListHLineCol, d.hLine);
    g.HLineWidth = store.readFlag(keys::KeiDispH, 0) ? 1 : 0;
    g.Line3D = store.readFlag(keys::ListLine3D, 0);
    g.ColAlign.fill(0);
    // The grid receives the strip's address, so the strip must outlive its use there.
    g.IconDC[0] = &grid::markIconStrip();
    g.IconWidth[0] = 12;
    g.IconHeight[0] = 14;
    g.LevelColors = levelColouring;
    g.ShowCursor = true;
    g.MultiSelect = true;
    g.CursorFrame = true;
    const quint32 selBack = store.readColour(keys::SelBackCol, d.selBack);
    const quint32 selFore = store.readColour(keys::SelForeCol, d.selFore);
    // The cursor row and the selected rows share one pair of colours.
    g.CursorBackColor = selBack;
    g.SelBackColor = selBack;
    g.CursorForeColor = selFore;
    g.SelForeColor = selFore;
    g.TreeLines = store.readFlag(keys::TreeDisplay, -1);
    g.TreeStep = indentStep();
    return pushedLight;
}

} // namespace presentation
