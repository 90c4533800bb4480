#pragma once

// Every reference a page or a stylesheet makes to other files, with the place of its value in
// the text, as a browser finds them: the href of a, area and link; the src of img, input, embed,
// video, audio, source, track, script, frame and iframe; srcset candidates; poster; background;
// object data; and the url() and @import values of style attributes, <style> blocks and
// stylesheets. Comments, and the text of scripts, are not read. The page's <base href> is found
// too, so that it can be taken out once every value it governs is converted.
//
// One pass over the text: O(text length).

#include <QList>
#include <QString>

namespace pageops {

struct SiteReference {
    enum class Kind {
        Link,       // a, area, frame, iframe, link to a page or another file
        Stylesheet, // link rel=stylesheet, @import
        File,       // an image, script, font, media or object file
    };
    enum class Context {
        Attribute,      // an HTML attribute value (entities apply)
        Css,            // inside url() or an @import string of CSS text
        CssInAttribute, // url() inside a style attribute (entities and CSS escapes)
    };
    int start = 0; // 0-based index of the value's first character (after an opening quote)
    int length = 0;
    QString written; // the value as written
    Kind kind = Kind::File;
    Context context = Context::Attribute;
    bool quoted = false; // the value stands in quotes (a bare value needs them to hold blanks)
};

struct BaseElement {
    int start = -1; // 0-based index of "<base", -1 when there is none
    int end = 0;    // just after its ">"
    QString href;   // the value as written (entities not decoded)
};

// The references of an HTML text (in text order), and its first <base href>.
QList<SiteReference> htmlReferences(const QString& text, BaseElement* base = nullptr);
// The url() and @import values of CSS text (a stylesheet, or the text of a <style> block),
// with positions counted from the start of `text`, plus `offset`.
QList<SiteReference> cssReferences(const QString& text, int offset = 0,
                                   SiteReference::Context context = SiteReference::Context::Css);

} // namespace pageops
