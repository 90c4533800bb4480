#!/usr/bin/env python3
"""Checks a saved copy of a folder of pages against the folder, as a browser reads both from disk.

    tools/sitecheck/sitecheck.py ORIGINAL_FOLDER COPY_FOLDER [--list]

The pages are the files the program lists in a folder of saved pages (.htm, .html, .shtml, not
empty, not in hidden folders, at most 16 folders deep). Their copies are expected where the save
puts them: pages of one folder beside each other in COPY_FOLDER, pages of several folders at
their path below the deepest folder that holds them all.

Every reference of every page is followed in the original and in the copy (a, area, link href;
src of img, input, embed, video, audio, source, track, script, frame, iframe; srcset; poster;
background; object data; style attributes, <style> blocks, linked stylesheets and every sheet
they @import, with their url() values). A reference is matched with its counterpart in the copy
by its element's place among the page's elements (the <base> element left out) and attribute.

  worked       the reference named an existing file or folder of the original
  kept         ... and its counterpart names the right file of the copy: the copy of a page of
               the save, the copied index page of a folder, or a file with the same bytes (a
               stylesheet: any copy of it)
  broken       ... but its counterpart names nothing
  elsewhere    ... but its counterpart names another file (or the reference went remote)
  outside      it named a page or file that the save does not take along (outside the folder,
               or not a listed page); counted apart, the copy keeps it as written
  dead kept    it named nothing in the original, and the copy keeps its value
  dead changed it named nothing in the original, and the copy changed it
  remote       it named an address (with the page's <base href> as the browser reads it); the
               copy must name the same address: remote changed counts the others
  misplaced    pages whose copy is not at its place

Exit status 1 when broken, elsewhere, dead changed, remote changed or misplaced is not 0.
--list prints every fault.
"""

import html.parser
import os
import re
import sys
import urllib.parse

PAGE_EXT = {'.htm', '.html', '.shtml'}
MAX_DEPTH = 16

URL_ATTRS = {
    'a': ['href'], 'area': ['href'], 'link': ['href'],
    'img': ['src', 'srcset'], 'input': ['src'], 'embed': ['src'], 'video': ['src', 'poster'],
    'audio': ['src'], 'source': ['src', 'srcset'], 'track': ['src'], 'script': ['src'],
    'frame': ['src'], 'iframe': ['src'], 'object': ['data'],
    'body': ['background'], 'table': ['background'], 'td': ['background'], 'th': ['background'],
}

CSS_URL = re.compile(r'''(@import\s+)?url\(\s*(?:"([^"]*)"|'([^']*)'|([^)\s]*))\s*\)|@import\s+(?:"([^"]*)"|'([^']*)')''', re.I)
CSS_COMMENT = re.compile(r'/\*.*?\*/', re.S)


def decode(data):
    if data.startswith(b'\xef\xbb\xbf'):
        return data[3:].decode('utf-8', 'surrogateescape')
    if data.startswith(b'\xff\xfe') or data.startswith(b'\xfe\xff'):
        return data.decode('utf-16', 'replace')
    m = re.search(rb'charset\s*=\s*["\']?([A-Za-z0-9_-]+)', data[:8192])
    if m:
        name = m.group(1).decode('ascii').lower()
        if name in ('shift_jis', 'shift-jis', 'x-sjis', 'sjis', 'windows-31j', 'cp932', 'ms_kanji'):
            name = 'cp932'
        try:
            return data.decode(name, 'surrogateescape')
        except (LookupError, UnicodeError):
            pass
    try:
        return data.decode('utf-8')
    except UnicodeError:
        return data.decode('cp932', 'surrogateescape')


def css_refs(text):
    out = []
    for m in CSS_URL.finditer(CSS_COMMENT.sub(lambda c: ' ' * len(c.group(0)), text)):
        groups = m.groups()
        value = next((g for g in groups[1:] if g is not None), '')
        imported = groups[0] is not None or groups[4] is not None or groups[5] is not None
        out.append(('import' if imported else 'url', value))
    return out


class Refs(html.parser.HTMLParser):
    """The references of one page: (key, value, kind) where kind is page-link, stylesheet or file."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.refs = []
        self.base = None
        self.ordinal = 0
        self.in_style = False
        self.style_text = ''

    def handle_starttag(self, tag, attrs):
        if tag == 'base':
            for name, value in attrs:
                if name == 'href' and value is not None and self.base is None:
                    self.base = value
            return
        self.ordinal += 1
        a = dict((n, v) for n, v in attrs if v is not None)
        rel = a.get('rel', '').lower().split()
        for name in URL_ATTRS.get(tag, []):
            if name not in a:
                continue
            value = a[name]
            key = (self.ordinal, tag, name)
            if name == 'srcset':
                for i, cand in enumerate(c.strip() for c in value.split(',')):
                    if cand:
                        self.refs.append((key + (i,), cand.split()[0], 'file'))
                continue
            if tag == 'link':
                kind = 'stylesheet' if 'stylesheet' in rel else 'file'
            elif tag in ('a', 'area'):
                kind = 'link'
            elif tag in ('frame', 'iframe'):
                kind = 'link'
            else:
                kind = 'file'
            self.refs.append((key, value, kind))
        if 'style' in a:
            for i, (kind, value) in enumerate(css_refs(a['style'])):
                self.refs.append(((self.ordinal, tag, 'style', i), value, 'file'))
        if tag == 'style':
            self.in_style = True
            self.style_text = ''

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag == 'style':
            self.in_style = False

    def handle_data(self, data):
        if self.in_style:
            self.style_text += data

    def handle_endtag(self, tag):
        if tag == 'style' and self.in_style:
            self.in_style = False
            for i, (kind, value) in enumerate(css_refs(self.style_text)):
                self.refs.append(((self.ordinal, 'style', 'block', i), value,
                                  'stylesheet' if kind == 'import' else 'file'))


def parse_page(path):
    with open(path, 'rb') as f:
        text = decode(f.read())
    p = Refs()
    try:
        p.feed(text)
        p.close()
    except Exception:  # a page the parser gives up on keeps what it read
        pass
    return p


def file_url(path):
    return 'file://' + urllib.parse.quote(path)


def resolve(value, document, base):
    """(kind, target): ('local', path) or ('remote', url) or ('none', None) for same-document."""
    v = value.strip().replace('\t', '').replace('\n', '').replace('\r', '')
    if v == '' or v.startswith('#'):
        return 'none', None
    v = v.replace('\\', '/')
    start = file_url(document)
    if base is not None:
        b = base.strip().replace('\\', '/')
        start = urllib.parse.urljoin(start, b)
    try:
        url = urllib.parse.urljoin(start, v)
        parts = urllib.parse.urlsplit(url)
    except ValueError:  # not an address a browser can read ("http://[x"): kept as written
        return 'remote', v
    if parts.scheme != 'file' or parts.netloc not in ('', 'localhost'):
        return 'remote', urllib.parse.urlunsplit(parts._replace(fragment=''))
    return 'local', os.path.normpath(urllib.parse.unquote(parts.path, errors='surrogateescape'))


def listed_pages(root):
    pages = []
    for folder, dirs, files in os.walk(root):
        depth = 0 if folder == root else os.path.relpath(folder, root).count(os.sep) + 1
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and not os.path.islink(os.path.join(folder, d))
                         and depth < MAX_DEPTH)
        for name in files:
            path = os.path.join(folder, name)
            if os.path.splitext(name)[1].lower() in PAGE_EXT and os.path.getsize(path) > 0:
                pages.append(os.path.normpath(path))
    return pages


_listings = {}


def actual_path(path):
    """The existing file or folder a path names, matched exact case first, then case-blind per
    component (as the program matches names); None when there is none."""
    if os.path.exists(path):
        return path
    parent, name = os.path.split(path)
    if not name or parent == path:
        return None
    real_parent = actual_path(parent)
    if real_parent is None or not os.path.isdir(real_parent):
        return None
    if real_parent not in _listings:
        try:
            _listings[real_parent] = os.listdir(real_parent)
        except OSError:
            _listings[real_parent] = []
    for entry in _listings[real_parent]:
        if entry.lower() == name.lower():
            return os.path.join(real_parent, entry)
    return None


def same_address(url):
    """An address with its percent-escapes in one case: %e6 and %E6 name the same thing."""
    return re.sub(r'%[0-9a-fA-F]{2}', lambda m: m.group(0).upper(), url or '')


def same_bytes(a, b):
    try:
        if os.path.getsize(a) != os.path.getsize(b):
            return False
        with open(a, 'rb') as fa, open(b, 'rb') as fb:
            return fa.read() == fb.read()
    except OSError:
        return False


class Check:
    def __init__(self, original, copy, show):
        self.original = os.path.normpath(os.path.abspath(original))
        self.copy = os.path.normpath(os.path.abspath(copy))
        self.show = show
        self.pages = listed_pages(self.original)
        folders = {os.path.dirname(p) for p in self.pages}
        self.flat = len(folders) <= 1
        self.root = os.path.commonpath(list(folders)) if folders else self.original
        self.page_set = set(self.pages)
        self.page_set_lower = {p.lower(): p for p in self.pages}
        self.figures = dict.fromkeys(['pages', 'misplaced', 'references', 'worked', 'kept', 'broken', 'elsewhere',
                                      'outside', 'dead kept', 'dead changed', 'remote', 'remote changed'], 0)
        self.sheets_done = set()

    def place(self, page):
        return os.path.join(self.copy, os.path.basename(page) if self.flat else os.path.relpath(page, self.root))

    def fault(self, what, where, value, detail=''):
        self.figures[what] += 1
        if self.show:
            print(f'{what}: {where}: {value!r} {detail}')

    def saved_page(self, path):
        """The listed page a path names (exact case first, then without regard to case)."""
        if path in self.page_set:
            return path
        return self.page_set_lower.get(path.lower())

    def inside(self, path):
        return path == self.original or path.startswith(self.original + os.sep)

    def follow(self, where, kind, value, target, copy_value, copy_target):
        """One reference of the original against its counterpart in the copy."""
        rkind, rtarget = target
        if rkind == 'none':
            return
        self.figures['references'] += 1
        ckind, ctarget = copy_target if copy_target is not None else ('missing', None)
        if rkind == 'remote':
            self.figures['remote'] += 1
            if ckind != 'remote' or same_address(ctarget) != same_address(rtarget):
                self.fault('remote changed', where, value, f'-> {copy_value!r}')
            return
        found = actual_path(rtarget)
        if found is None:
            if copy_value == value:
                self.figures['dead kept'] += 1
            else:
                self.fault('dead changed', where, value, f'-> {copy_value!r}')
            return
        self.figures['worked'] += 1
        rtarget = found
        expected = None
        page = self.saved_page(rtarget)
        if os.path.isdir(rtarget):
            for index in ('index.html', 'index.htm'):
                page = self.saved_page(os.path.join(rtarget, index))
                if page:
                    break
            if not page:
                self.fault('outside', where, value, '(a folder without a saved index page)')
                return
        if page:
            expected = self.place(page)
        elif not self.inside(rtarget) or os.path.splitext(rtarget)[1].lower() in PAGE_EXT:
            self.fault('outside', where, value, f'({rtarget})')
            return
        if ckind != 'local':
            self.fault('elsewhere' if ckind == 'remote' else 'broken', where, value, f'-> {copy_value!r}')
            return
        if expected is not None:
            if ctarget == expected:
                self.figures['kept'] += 1
            elif os.path.exists(ctarget):
                self.fault('elsewhere', where, value, f'-> {copy_value!r} ({ctarget}, not {expected})')
            else:
                self.fault('broken', where, value, f'-> {copy_value!r}')
            return
        if not os.path.isfile(ctarget):
            self.fault('broken', where, value, f'-> {copy_value!r}')
        elif kind == 'stylesheet':
            self.figures['kept'] += 1
            self.check_sheet(rtarget, ctarget)
        elif same_bytes(rtarget, ctarget):
            self.figures['kept'] += 1
        else:
            self.fault('elsewhere', where, value, f'-> {copy_value!r} (other bytes)')

    def check_sheet(self, sheet, copy_sheet):
        if (sheet, copy_sheet) in self.sheets_done:
            return
        self.sheets_done.add((sheet, copy_sheet))
        with open(sheet, 'rb') as f:
            refs = css_refs(decode(f.read()))
        with open(copy_sheet, 'rb') as f:
            copy_refs = css_refs(decode(f.read()))
        for i, (kind, value) in enumerate(refs):
            cvalue = copy_refs[i][1] if i < len(copy_refs) else None
            self.follow(f'{sheet}#{i}', 'stylesheet' if kind == 'import' else 'file', value,
                        resolve(value, sheet, None), cvalue,
                        resolve(cvalue, copy_sheet, None) if cvalue is not None else None)

    def run(self):
        for page in self.pages:
            self.figures['pages'] += 1
            copy = self.place(page)
            if not os.path.isfile(copy):
                self.fault('misplaced', page, '', f'(no {copy})')
                continue
            original = parse_page(page)
            copied = parse_page(copy)
            counterparts = {key: value for key, value, _ in copied.refs}
            for key, value, kind in original.refs:
                cvalue = counterparts.get(key)
                kind = 'page' if kind == 'link' else kind
                self.follow(f'{page} {key}', kind, value, resolve(value, page, original.base), cvalue,
                            resolve(cvalue, copy, copied.base) if cvalue is not None else None)
        return self.figures


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    if len(args) != 2:
        print(__doc__)
        return 2
    check = Check(args[0], args[1], '--list' in sys.argv)
    figures = check.run()
    layout = 'flat' if check.flat else f'tree below {check.root}'
    print(f'{args[0]} ({layout}): ' + ', '.join(f'{k} {v}' for k, v in figures.items()))
    bad = sum(figures[k] for k in ('broken', 'elsewhere', 'dead changed', 'remote changed', 'misplaced'))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
