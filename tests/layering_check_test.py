#!/usr/bin/env python3
"""tools/check_layering.py on small trees, each with one fault or none.

usage: tests/layering_check_test.py [tools/check_layering.py]
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                       pathlib.Path(__file__).parent.parent / "tools" / "check_layering.py")

# name: (files of the tree, what the checker must say, or None for a clean tree)
CASES = {
    "include downward": ({"planner/inputs/grid.cpp": '#include "estimator/model/power_model.h"\n',
                          "estimator/model/power_model.h": ""}, None),
    "header with its own source": ({"console/number_text.h": "",
                                    "console/number_text.cpp": '#include "console/number_text.h"\n'},
                                   None),
    "include upward": ({"console/printing.cpp": '#include "host/window.h"\n', "host/window.h": ""},
                       "console/printing.cpp:1: console/ must not include host/window.h"),
    "include sideways": ({"design/design.cpp": '#include "console/key_buffer.h"\n',
                          "console/key_buffer.h": ""},
                         "design/design.cpp:1: design/ must not include console/key_buffer.h"),
    "a library's folder below another's": (
        {"estimator/model/steps.cpp": '#include "estimator/dialogue.h"\n',
         "estimator/dialogue.h": ""},
        "estimator/model/steps.cpp:1: estimator/model/ must not include estimator/dialogue.h"),
    "window library outside host/": ({"console/text_screen.cpp": "#include <GL/gl.h>\n"},
                                     "console/text_screen.cpp:1: GL/gl.h belongs in host/ only"),
    "cycle between files": ({"terminal/line_mode.h": '#include "terminal/terminal_host.h"\n',
                             "terminal/terminal_host.h": "",
                             "terminal/terminal_host.cpp": '#include "terminal/line_mode.h"\n'},
                            "files include each other: "
                            "terminal/line_mode -> terminal/terminal_host -> terminal/line_mode"),
}


def check(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return subprocess.run([sys.executable, str(CHECKER), root], capture_output=True, text=True)


class LayeringCheck(unittest.TestCase):
    def test_cases(self):
        for name, (files, said) in CASES.items():
            with self.subTest(name):
                run = check(files)
                if said is None:
                    self.assertEqual((run.returncode, run.stderr), (0, ""))
                else:
                    self.assertEqual(run.returncode, 1)
                    self.assertEqual(run.stderr.splitlines(), [said])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
