/*
 * Turns static tables of items into the main window's menus and two popup menus. buildMenuBar
 * passes each table to topMenu or popupMenu, which creates the outer menu, registers it and lets
 * fill walk the table in order, adding separators, submenus and actions. All of them write into
 * one MenuBar, whose two hashes let a caller find an action or a menu by its control name. Nothing
 * is connected to a slot here, so the names are the only link between an item and its behaviour.
 */
#include "app/MenuBar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace app {

namespace {

// One line of the menu table: a name, a caption, an optional shortcut. A name of "-" is a
// separator; a name ending in ">" opens a submenu that runs until the matching "<".
struct Item {
    // Also the lookup key in the MenuBar hashes, so it has to be unique among the actions or among
    // the menus: a second insert under the same name would replace the first pointer.
    const char* name;
    const char16_t* caption;
    // In the portable text form that QKeySequence parses, such as "Shift+F3"; null leaves the
    // action without a shortcut.
    const char* shortcut = nullptr;
    // The action is still created and registered, only not shown, so a lookup by its name works as
    // for the others.
    bool hidden = false;
};

const Item kFileMenu[] = {
    {"MENUFSAV", u"ﾎｰﾑﾍﾟｰｼﾞの保存 (&S)", "Ctrl+S"},
    {"MENUFSAVN", u"ﾎｰﾑﾍﾟｰｼﾞの保存（画像問い合わせなし) (&V)"},
    {"MENUFPIC", u"画像ﾌｧｲﾙのみ保存 (&P)", "Ctrl+P"},
    {"-", u""},
    {"MENUFSELC", u"表示ﾌｫﾙﾀﾞｰの変更 (&D)"},
    {"MENUFADDC", u"新しい表示ﾌｫﾙﾀﾞｰを追加 (&A)"},
    {"MENUFERSC", u"現在の表示ﾌｫﾙﾀﾞｰをﾘｽﾄから抹消 (&E)"},
    {"-", u""},
    {"MENUFSELS", u"保存先ﾌｫﾙﾀﾞｰの変更 (&C)"},
    {"MENUFADDS", u"新しい保存先ﾌｫﾙﾀﾞｰを追加 (&A)"},
    {"MENUFERSS", u"現在の保存先ﾌｫﾙﾀﾞｰをﾘｽﾄから抹消 (&E)"},
    {"-", u""},
    {"MENUFNURL", u"最新の情報に更新 (&N)"},
};

// The "(Del)" in a caption is plain text: no entry here has a shortcut field, so this table binds
// no key.
const Item kEditMenu[] = {
    {"MENUEERS", u"選択された行を\u3000ﾘｽﾄから抹消 (&E)"},
    {"MENUEDEL", u"ﾎｰﾑﾍﾟｰｼﾞを削除 (Del)"},
    {"MENUEDELU", u"ﾎｰﾑﾍﾟｰｼﾞを削除（画像問い合わせなし) (&Z)"},
    {"MENUDHTM", u"HTMLﾌｧｲﾙのみを削除し、画像は残す (&D)"},
    {"-", u""},
    {"MENUECPYT", u"ｶｰｿﾙ行の ﾀｲﾄﾙをｺﾋﾟｰ (&C)"},
    {"MENUECPYU", u"ｶｰｿﾙ行の URLをｺﾋﾟｰ (&U)"},
    {"-", u""},
    {"MENUEMODT", u"ｶｰｿﾙ行の ﾀｲﾄﾙを修正 (&I)"},
    {"MENUEMODU", u"ｶｰｿﾙ行の URLを修正 (&X)"},
    {"MENUERTIT", u"ﾀｲﾄﾙを ﾌｧｲﾙから読み直す (&R)"},
    {"-", u""},
    {"MENUEADD", u"新規 URLを追加 (&A)"},
    {"-", u""},
    {"MENUELST>", u"画像ﾘｽﾄ・ﾍﾟｰｼﾞを作成 (&F)"},
    {"MENUMPIC0", u"名前順 (&F)"},
    {"MENUMPIC1", u"ｻｲｽﾞ順 (&S)"},
    {"MENUMPIC2", u"日付順 (&D)"},
    {"<", u""},
    {"MENUMLNK", u"ﾘﾝｸ･ﾍﾟｰｼﾞを作成 (&L)"},
    {"MENUSELL", u"現在のﾘﾝｸ・ﾍﾟｰｼﾞのﾘｽﾄを選択 (&G)"},
};

// Five mark entries shared by three submenus. The prefix must be a string literal, because the
// compiler joins it to the digit: "MENUSMRK" gives MENUSMRK0 to MENUSMRK4. The last entry has no
// comma after it, so the place of use supplies one.
#define QUILB_MARKS(prefix)                                                                                            \
    {prefix "0", u"旗\u3000  (&1)"}, {prefix "1", u"→ \u3000 (&2)"}, {prefix "2", u"破棄 (&3)"},                       \
        {prefix "3", u"電話 (&4)"}, {                                                                                  \
        prefix "4", u"鍵\u3000\u3000(&5)"                                                                             \
    }

// The separator takes the place of index 5, so the actions run MENUMARK0 to MENUMARK4, then
// MENUMARK6 and MENUMARK7; a lookup of MENUMARK5 finds nothing.
const Item kMarkMenu[] = {
    {"MENUEMRK>", u"ﾏｰｸを付ける (&M)"},
    QUILB_MARKS("MENUMARK"),
    {"-", u""}, // MENUMARK(5)
    {"MENUMARK6", u"通常\u3000\u3000\u3000 (&N)"},
    {"MENUMARK7", u"保存済み (&S)"},
    {"<", u""},
    {"MENUESLM>", u"ﾏｰｸの付いたﾍﾟｰｼﾞを選択 (&S)"},
    QUILB_MARKS("MENUSMRK"),
    {"<", u""},
    {"MENUFNDM>", u"ﾏｰｸ付きのﾍﾟｰｼﾞを検索 (&M)"},
    QUILB_MARKS("MENUFMRK"),
    {"<", u""},
};

const Item kFindMenu[] = {
    {"MENUSFND0", u"ﾀｲﾄﾙを検索 (&T)"},
    {"MENUSFND1", u"URL を検索 (&U)"},
    {"MENUSFND2", u"ﾌｧｲﾙ名を検索 (&F)"},
    {"-", u""},
    {"MENUSGRP", u"選択されたHTMLﾌｧｲﾙを検索 (&G)"},
    {"-", u""},
    {"MENUFNXT", u"次を検索", "F3"},
    {"MENUFBCK", u"逆方向に検索", "Shift+F3"},
};

const Item kDisplayMenu[] = {
    {"MENUSORT>", u"ｿｰﾄ (&S)"},
    {"MENUSRTT", u"先頭ﾚﾍﾞﾙのﾀｲﾄﾙ順にｿｰﾄ (&S)"},
    {"MENUDSRT0", u"URL 順にｿｰﾄ (&U)"},
    {"MENUDSRT1", u"ﾀｲﾄﾙ順にｿｰﾄ (&T)"},
    {"MENUDSRT2", u"日付順にｿｰﾄ (&D)"},
    {"MENUDSRT3", u"ﾌｧｲﾙ名順にｿｰﾄ (&F)"},
    {"<", u""},
    {"MENUOURL", u"全URLを表示 (&U)"},
    {"MENUDTOP", u"先頭ﾚﾍﾞﾙのみ表示 (&L)"},
    {"-", u""},
    {"MENUDTRE", u"ﾚﾍﾞﾙ毎にﾂﾘｰ表示 (&T)"},
    {"MENUDCOL", u"ﾚﾍﾞﾙ毎に色分け (&C)"},
    {"MENUDCSFT", u"ﾚﾍﾞﾙ毎の色をｼﾌﾄ (&0)"},
    {"-", u""},
    {"MENUDKEV", u"縦の罫線を表示 (&1)"},
    {"MENUDKEH", u"横の罫線を表示 (&2)"},
    {"MENUDKE3", u"罫線を3D表示 (&3)"},
    {"MENUDSAV", u"保存先ﾀﾞｲｱﾛｸﾞを表示 (&H)"},
    {"-", u""},
    {"MENUDDSP", u"選択したﾎｰﾑﾍﾟｰｼﾞを表示 (&D)"},
    {"MENUDURL", u"ｶｰｿﾙ行の ｱﾄﾞﾚｽに接続 (&A)"},
};

// The hidden entry has to spell out nullptr for its shortcut to reach the fourth field.
const Item kOptionMenu[] = {
    {"MENUOSET", u"設定変更 (&S)"},
    {"MENUFONT", u"ﾘｽﾄのﾌｫﾝﾄを変更 (&F)"},
    {"-", u""},
    {"MENUONURL", u"起動時に、新規URL を検索する (&U)", nullptr, true},
    {"MENUOJPG", u"保存の際、JPEGを JPGに変更 (&J)"},
    {"MENUOQRY", u"削除の前に問い合わせ (&Q)"},
    {"-", u""},
    {"MENUOCON", u"ｽﾃｰﾀｽ表示ﾎﾞｯｸｽを右側に配置 (&R)"},
    {"MENUOPRV", u"内部で画像ﾌﾟﾚﾋﾞｭｰ (&P)"},
    {"MENUOPFX", u"ﾌﾟﾚﾋﾞｭｰ枠を固定 (&W)"},
    {"MENUODLS", u"選択時に画像のﾘｽﾄを表示 (&D)"},
};

const Item kHelpMenu[] = {
    {"MENUHHLP", u"ﾍﾙﾌﾟ表示 (&H)"},
};

const Item kPagePopup[] = {
    {"MENUNUL", u"このメニューを消す"},
    {"-", u""},
    {"MENUCOP", u"名前をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ (&C)"},
    {"MENUREN", u"名前を変更 (&R)"},
};

const Item kConsolePopup[] = {
    {"MCONNAM", u""}, // the image's path, set when the popup opens
    {"-", u""},
    {"MCONCOPY", u"この画像を保存先へｺﾋﾟｰ"},
    {"MCONCLIP", u"この画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ"},
    {"MCONDEL", u"この画像ﾌｧｲﾙを削除"},
};

// N is deduced from the array, so the tables need no end marker.
template <size_t N> void fill(QMenu* menu, const Item (&items)[N], MenuBar& out) {
    // The last element is the menu now being filled. For kEditMenu the stack grows to two at
    // "MENUELST>" and is back to one at "<", so MENUMLNK lands in the edit menu again.
    QList<QMenu*> stack{menu};
    for (const Item& item : items) {
        const QString name = QString::fromLatin1(item.name);
        const QString caption = QString::fromUtf16(item.caption);
        if (name == u"-") {
            stack.last()->addSeparator();
        } else if (name == u"<") {
            // Each "<" needs an earlier ">" in the same table; an extra one would pop the outer
            // menu and leave last() without an element.
            stack.removeLast();
        } else if (name.endsWith(u'>')) {
            QMenu* sub = stack.last()->addMenu(caption);
            sub->setObjectName(name.chopped(1));
            // The entry that opens the submenu is a QAction of its own. It gets the same name
            // without the ">", but only the submenu is registered, under menus and not under
            // actions.
            sub->menuAction()->setObjectName(name.chopped(1));
            out.menus.insert(name.chopped(1), sub);
            stack.append(sub);
        } else {
            QAction* action = stack.last()->addAction(caption);
            action->setObjectName(name);
            if (item.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            action->setVisible(!item.hidden);
            out.actions.insert(name, action);
        }
    }
}

// The bar owns the menu made by addMenu.
template <size_t N>
QMenu* topMenu(QMenuBar* bar, const char* name, const char16_t* caption, const Item (&items)[N], MenuBar& out) {
    QMenu* menu = bar->addMenu(QString::fromUtf16(caption));
    menu->setObjectName(QString::fromLatin1(name));
    out.menus.insert(menu->objectName(), menu);
    fill(menu, items, out);
    return menu;
}

// Unlike topMenu, this attaches the menu to no bar: it stays hidden until someone pops it up, and
// is deleted with its owner.
template <size_t N>
QMenu* popupMenu(QWidget* owner, const char* name, const char* caption, const Item (&items)[N], MenuBar& out) {
    auto* menu = new QMenu(QString::fromLatin1(caption), owner);
    menu->setObjectName(QString::fromLatin1(name));
    out.menus.insert(menu->objectName(), menu);
    fill(menu, items, out);
    return menu;
}

} // namespace

// The result holds plain pointers to objects owned through bar and owner, so it must not be used
// after those are destroyed.
MenuBar buildMenuBar(QMenuBar* bar, QWidget* owner) {
    MenuBar out;
    topMenu(bar, "MENUFILE", u"ﾌｧｲﾙ(&F)", kFileMenu, out);
    topMenu(bar, "MENUEDIT", u"編集(&E)", kEditMenu, out);
    topMenu(bar, "MENUMARKB", u"ﾏｰｸ (&M)", kMarkMenu, out);
    topMenu(bar, "MENUFIND", u"検索(&S)", kFindMenu, out);
    topMenu(bar, "MENUDISP", u"表示(&D)", kDisplayMenu, out);
    topMenu(bar, "MENUOPT", u"ｵﾌﾟｼｮﾝ(&O)", kOptionMenu, out);
    topMenu(bar, "MENUHELP", u"ﾍﾙﾌﾟ (&H)", kHelpMenu, out);
    popupMenu(owner, "MENUPOP", "PopupMenu", kPagePopup, out);
    popupMenu(owner, "MENUCON", "Console", kConsolePopup, out);
    return out;
}

} // namespace app
