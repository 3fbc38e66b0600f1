"""The layer orders docs/CONVENTIONS.md shows must be what the check's tables write: a document that
drifted, or lost its markers, fails the check, and --write-conventions repairs it without touching
the text around the block.

Usage: ConventionsBlockTest.py <folder of check_layers.py>
"""

import os
import sys
import tempfile
import unittest

# Importing the check must leave no bytecode cache in the source tree.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "..", "tools", "layercheck"))
import check_layers  # noqa: E402

BEFORE = "# Working conventions\n\nThe orders, lowest first:\n\n"
AFTER = "\nText after the block stays as it is.\n"


def document(block):
    return BEFORE + check_layers.BLOCK_BEGIN + "\n" + block + check_layers.BLOCK_END + "\n" + AFTER


class ConventionsBlock(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        os.makedirs(os.path.join(self.root, "docs"))
        self.path = os.path.join(self.root, "docs", "CONVENTIONS.md")

    def tearDown(self):
        self.folder.cleanup()

    def write(self, text):
        with open(self.path, "w", encoding="utf-8") as out:
            out.write(text)

    def read(self):
        with open(self.path, encoding="utf-8") as text:
            return text.read()

    def test_the_block_names_every_layer_module_and_area_in_order(self):
        block = check_layers.conventions_block()
        flat = " ".join(block.split())
        for layer in check_layers.LAYERS:
            self.assertIn(" < ".join(f"`{name}`" for name in check_layers.MODULES[layer]), flat)
        for areas in check_layers.AREAS.values():
            self.assertIn(" < ".join(f"`{name}`" for name in areas), flat)
        self.assertTrue(all(len(line) <= 100 for line in block.splitlines()))

    def test_drift_and_missing_markers_fail(self):
        good = check_layers.conventions_block()
        first_module = check_layers.MODULES["platform"][1]
        cases = [
            ("the tables' block", document(good), 0),
            ("a module left out", document(good.replace(f"`{first_module}` < ", "", 1)), 1),
            ("an empty block", document(""), 1),
            ("no end marker", document(good).replace(check_layers.BLOCK_END, ""), 1),
            ("no markers at all", BEFORE + good + AFTER, 1),
        ]
        for name, text, problems in cases:
            with self.subTest(name):
                self.write(text)
                self.assertEqual(len(check_layers.check_conventions(self.root)), problems)

    def test_writing_repairs_the_block_and_keeps_the_rest(self):
        self.write(document("- an old order\n"))
        self.assertEqual(check_layers.write_conventions(self.root), 0)
        self.assertEqual(self.read(), document(check_layers.conventions_block()))
        self.assertEqual(check_layers.check_conventions(self.root), [])

    def test_a_missing_document_fails(self):
        self.assertEqual(len(check_layers.check_conventions(self.root)), 1)


if __name__ == "__main__":
    unittest.main()
