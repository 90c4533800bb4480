#!/usr/bin/env python3
"""Checks that the saved pages of a folder find what they name, as headless Chromium reads them.

    tools/sitecheck/offlinelinks.py FOLDER [--list]

Every .htm/.html file of FOLDER is opened from disk in headless Chromium (network switched off:
every host name fails to resolve and every connection goes to a closed port on 127.0.0.1), and
the document it builds (--dump-dom) is read: the href of every <a>, <area> and <link> and the src
of every <img>, <script>, <frame> and <iframe>, with the page's <base> as the browser applies it.

  local     it names a file of the disk that exists (a page of the save, a picture)
  broken    it names a file of the disk that does not exist
  remote    it names an address on the network (counted; a save keeps what it did not copy)
  in-page   a fragment of the page itself

Prints one line per page and a total; exit status 1 when any reference is broken. --list
prints each broken reference. CHROMIUM names the browser (default: chromium).
"""

import html.parser
import os
import subprocess
import sys
import tempfile
import urllib.parse

ATTRS = {'a': 'href', 'area': 'href', 'link': 'href', 'img': 'src', 'script': 'src', 'frame': 'src',
         'iframe': 'src'}


class References(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.base = None
        self.values = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == 'base' and self.base is None and attrs.get('href'):
            self.base = attrs['href']
        name = ATTRS.get(tag)
        if name and attrs.get(name) is not None:
            self.values.append((tag, attrs[name]))


def dump_dom(path, profile):
    browser = os.environ.get('CHROMIUM', 'chromium')
    url = 'file://' + urllib.parse.quote(os.path.abspath(path))
    done = subprocess.run([browser, '--headless=new', '--no-sandbox', '--user-data-dir=' + profile,
                           '--proxy-server=127.0.0.1:9', '--host-resolver-rules=MAP * ~NOTFOUND',
                           '--allow-file-access-from-files', '--dump-dom', url],
                          capture_output=True, timeout=120)
    return done.stdout.decode('utf-8', 'replace')


def check(folder, listing):
    pages = sorted(f for f in os.listdir(folder) if os.path.splitext(f)[1].lower() in ('.htm', '.html'))
    totals = {'local': 0, 'broken': 0, 'remote': 0, 'in-page': 0}
    with tempfile.TemporaryDirectory() as profile:
        for page in pages:
            path = os.path.join(folder, page)
            parser = References()
            parser.feed(dump_dom(path, profile))
            page_url = 'file://' + urllib.parse.quote(os.path.abspath(path))
            base = urllib.parse.urljoin(page_url, parser.base) if parser.base else page_url
            counts = {k: 0 for k in totals}
            for tag, value in parser.values:
                if value.startswith('#') or value == '':
                    counts['in-page'] += 1
                    continue
                if value.lower().startswith(('javascript:', 'mailto:', 'data:')):
                    continue
                target = urllib.parse.urlsplit(urllib.parse.urljoin(base, value))
                if target.scheme != 'file':
                    counts['remote'] += 1
                    continue
                if os.path.exists(urllib.parse.unquote(target.path)):
                    counts['local'] += 1
                else:
                    counts['broken'] += 1
                    if listing:
                        print(f'  broken in {page}: <{tag}> {value}')
            print(f'{page}: ' + ', '.join(f'{k} {v}' for k, v in counts.items()))
            for k in totals:
                totals[k] += counts[k]
    print(f'{len(pages)} pages: ' + ', '.join(f'{k} {v}' for k, v in totals.items()))
    return 1 if totals['broken'] else 0


if __name__ == '__main__':
    args = [a for a in sys.argv[1:] if a != '--list']
    if len(args) != 1:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        sys.exit(2)
    sys.exit(check(args[0], '--list' in sys.argv))
