#!/usr/bin/env python3
"""Tests of scripts/dependency-check.py on small trees made in a temporary folder."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'dependency-check.py')

TABLE = """
[low]
paths = low/ shared/record.h
uses =
why = the bottom

[mid]
paths = mid/ shared/
uses = low
tests_use = top
why = in the middle

[top]
paths = top/
uses = mid
why = on top
"""


def run(root, *args):
    return subprocess.run([sys.executable, CHECK, '--root', root, *args], capture_output=True, text=True)


class DependencyCheckTest(unittest.TestCase):
    def tree(self, files, table=TABLE):
        root = tempfile.mkdtemp()
        self.addCleanup(subprocess.run, ['rm', '-rf', root])
        files = dict(files)
        files['cmake/dependencies.txt'] = table
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as f:
                f.write(textwrap.dedent(text))
        return root

    def test_downward_includes_pass(self):
        root = self.tree({
            'low/a.h': '#pragma once\n',
            'shared/record.h': '#pragma once\n',
            'mid/b.cpp': '#include "low/a.h"\n#include "shared/record.h"\n#include "mid/b.h"\n#include <vector>\n',
            'mid/b.h': '#include "sibling.h"\n',
            'top/c.S': '#include "low/a.h"\n  # include "mid/b.h"\n',
            'mid/tests/t.cpp': '#include "top/c.h"\n',   # tests_use
            'build/x.cpp': '#include "top/c.h"\n',       # build trees are not sources
        })
        result = run(root)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_forbidden_includes_fail_with_file_line_and_edge(self):
        root = self.tree({
            'low/a.h': '// the loader\n#include "mid/b.h"\n',
            'mid/b.cpp': '\n\n#include "top/c.h"\n',
            'low/tests/t.cpp': '#include "top/c.h"\n',   # no tests_use for low
            'shared/record.h': '#include "shared/other.h"\n',  # the longest path wins: low -> mid
        })
        result = run(root)
        self.assertEqual(result.returncode, 1)
        for finding in ['low/a.h:2: low -> mid (mid/b.h)', 'mid/b.cpp:3: mid -> top (top/c.h)',
                        'low/tests/t.cpp:1: low -> top (top/c.h)', 'shared/record.h:1: low -> mid (shared/other.h)']:
            self.assertIn(finding, result.stderr)
        self.assertIn('4 forbidden dependencies', result.stderr)

    JAVA = {
        'low/java/l/Low.java': 'package l;\npublic class Low {}\n',
        'low/java/l/Helper.java': 'package l;\npublic class Helper {}\n',
        'top/java/t/Top.java': 'package t;\npublic class Top { public static int X; }\n',
        'top/java/m/Shared.java': 'package m;\npublic class Shared {}\n',  # mid's package, top's file
    }

    def test_java_names_of_lower_components_pass(self):
        root = self.tree(dict(self.JAVA, **{
            'mid/java/m/Mid.java': """\
                package m;
                import l.Low;
                import l.*;
                /* t.Top in a comment, Shared too */
                public class Mid {
                    Helper h;
                    String s = "t.Top.X and Shared";
                    Object o = new l.Low();
                }
                """,
        }))
        result = run(root)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_java_names_of_higher_components_fail(self):
        root = self.tree(dict(self.JAVA, **{
            'low/java/l/Up.java': 'package l;\n\nimport t.Top;\npublic class Up {}\n',
            'mid/java/m/Mid.java': 'package m;\npublic class Mid {\n  int x = t.Top.X;\n  Shared s;\n}\n',
            'mid/java/m/All.java': 'package m;\nimport t.*;\nclass All {\n\n  Top t;\n}\n',
        }))
        result = run(root)
        self.assertEqual(result.returncode, 1)
        for finding in ['low/java/l/Up.java:3: low -> top (t.Top)',   # an import
                        'mid/java/m/Mid.java:3: mid -> top (t.Top)',  # a qualified name
                        'mid/java/m/Mid.java:4: mid -> top (m.Shared)',  # its own package, in top
                        'mid/java/m/All.java:5: mid -> top (t.Top)']:  # an on-demand import
            self.assertIn(finding, result.stderr)
        self.assertIn('4 forbidden dependencies', result.stderr)

    def test_the_allowlist_lets_named_edges_pass_and_refuses_stale_ones(self):
        files = dict(self.JAVA, **{'low/java/l/Up.java': 'package l;\nimport t.Top;\nclass Up {}\n'})
        files['cmake/dependency-allowlist.txt'] = '# why\nlow/java/l/Up.java t.Top  # for a while\n'
        self.assertEqual(run(self.tree(files)).returncode, 0)
        files['low/java/l/Up.java'] = 'package l;\nclass Up {}\n'
        result = run(self.tree(files))
        self.assertEqual(result.returncode, 1)
        self.assertIn('low/java/l/Up.java: the allowlist lets it name t.Top', result.stderr)

    def test_a_native_is_defined_where_its_java_class_may_reach(self):
        files = dict(self.JAVA, **{
            'mid/java/m/N.java': 'package m;\nclass N { static native int f(); static native int g(); }\n',
            'mid/natives.def': '# f\nplain  static  m/N  f  ()I\n# g\nplain  static  m/N  g  ()I\n',
            'low/n.cpp': 'extern "C" int32_t Java_m_N_f__() {\n  return 0;\n}\n',
            'top/n.cpp': 'extern "C" int32_t Java_m_N_g__()\n{\n  return 0;\n}\n',
        })
        result = run(self.tree(files))
        self.assertEqual(result.returncode, 1)
        self.assertIn('mid/natives.def:4: mid -> top (m.N.g in top/n.cpp)', result.stderr)
        self.assertIn('1 forbidden dependencies', result.stderr)

    def test_a_source_outside_every_component_fails(self):
        result = run(self.tree({'stray/x.cpp': ''}))
        self.assertEqual(result.returncode, 1)
        self.assertIn('stray/x.cpp: belongs to no component', result.stderr)

    def test_bad_tables_are_refused(self):
        cases = {
            'cycle': ('[a]\nuses = b\nwhy = x\n[b]\nuses = a\nwhy = y\n', 'cycle: a -> b -> a'),
            'unknown': ('[a]\nuses = nowhere\nwhy = x\n', 'unknown component nowhere'),
            'no reason': ('[a]\nuses =\n', 'says nothing in why'),
        }
        for name, (table, message) in cases.items():
            with self.subTest(name):
                result = run(self.tree({}, table))
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)

    def test_below_lists_the_closure_nearest_first(self):
        result = run(self.tree({}), '--below', 'top')
        self.assertEqual(result.stdout.strip(), 'mid;low')

    def test_link_cycles(self):
        root = self.tree({})
        links = os.path.join(root, 'links.txt')
        with open(links, 'w') as f:
            f.write('a: b GTest::gtest\nb: $<LINK_LIBRARY:WHOLE_ARCHIVE,c>\nc: a\nd: a\n')
        result = run(root, '--links', links)
        self.assertEqual(result.returncode, 1)
        self.assertIn('link in a cycle: a -> b -> c -> a', result.stderr)
        with open(links, 'w') as f:
            f.write('a: b GTest::gtest\nb: $<LINK_LIBRARY:WHOLE_ARCHIVE,c>\nc:\nd: a c\n')
        self.assertEqual(run(root, '--links', links).returncode, 0)


if __name__ == '__main__':
    unittest.main()
