#!/usr/bin/env python3
"""The layer check on a small planted tree: each include form of each kind of breach fails it,
and what the layers allow passes."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

HEADERS = ["mail/MailLog.h", "core/services/MailServices.h", "core/ui/Frame.h", "access/Vuvuzu.h",
           "access/LoginService.h", "issues/IssueSave.h", "platform/runtime/Result.h",
           "report/ReportJob.h", "report/ui/ReportPrinter.h"]

# (file, include line, passes)
CASES = [
    ("core/A.cpp", '#include "platform/runtime/Result.h"', True),
    ("core/A.cpp", "#include <platform/runtime/Result.h>", True),
    ("core/A.cpp", "#include <QString>", True),
    ("core/A.cpp", '#include "mail/MailLog.h"', False),
    ("core/A.cpp", "#include <mail/MailLog.h>", False),
    ("mail/A.cpp", "#include <issues/IssueSave.h>", False),
    ("core/A.cpp", "#include <core/ui/Frame.h>", False),
    ("core/ui/A.cpp", "#include <core/ui/Frame.h>", True),
    ("core/A.cpp", "#include <QtWidgets/QWidget>", False),
    ("app/A.cpp", "#include <access/LoginService.h>", False),
    ("app/A.cpp", "#include <access/Vuvuzu.h>", True),
    ("platform/A.cpp", "#  include <core/services/MailServices.h>", False),
    # The report engine: above the platform, below the folders that print, beside core.
    ("report/A.cpp", '#include "platform/runtime/Result.h"', True),
    ("listext/ui/A.cpp", "#include <report/ReportJob.h>", True),
    ("reports/ui/A.cpp", '#include "report/ui/ReportPrinter.h"', True),
    ("reports/A.cpp", '#include "report/ui/ReportPrinter.h"', False),
    ("platform/A.cpp", '#include "report/ReportJob.h"', False),
    ("core/A.cpp", "#include <report/ReportJob.h>", False),
    ("mail/A.cpp", '#include "report/ReportJob.h"', False),
    ("report/A.cpp", "#include <core/services/MailServices.h>", False),
    # The SQL engines' headers: the store and connection files only.
    ("platform/data/SqliteStore.cpp", "#include <sqlite3.h>", True),
    ("platform/data/PostgresStatements.cpp", "#include <libpq-fe.h>", True),
    ("platform/data/Connection.cpp", '#include "sqlite3.h"', True),
    ("platform/data/View.cpp", "#include <sqlite3.h>", False),
    ("platform/data/ViewCountJob.cpp", "#include <postgresql/libpq-fe.h>", False),
    ("platform/query/A.cpp", '#include "libpq-fe.h"', False),
    ("access/A.cpp", "#include <sqlite3.h>", False),
    ("platform/data/ui/SqliteStore.cpp", "#include <sqlite3.h>", False),
]


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for where, line, passes in CASES:
            with self.subTest(where=where, line=line), tempfile.TemporaryDirectory() as src:
                for header in HEADERS + [where]:
                    os.makedirs(os.path.join(src, os.path.dirname(header)), exist_ok=True)
                    open(os.path.join(src, header), "a").close()
                with open(os.path.join(src, where), "w") as f:
                    f.write(line + "\n")
                run = subprocess.run([sys.executable, SCRIPT, src], capture_output=True, text=True)
                self.assertEqual(run.returncode == 0, passes, run.stderr)


if __name__ == "__main__":
    unittest.main()
