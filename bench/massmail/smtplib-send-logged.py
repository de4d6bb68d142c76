#!/usr/bin/python3
"""Sends the messages a server wrote to a folder again with Python's smtplib, as smtplib-send.py
does, and logs every mail in an SQLite file the way the program's mail log holds it: before a
mail goes, one transaction settles the entry of the mail before it (sent or failed) and commits
the entry of this one as uncertain, so that a kill leaves at most one mail uncertain and none
unlogged; the last entry is settled after the loop. The file has the program's mail log table and
its two indexes, in WAL mode with synchronous=NORMAL as the program opens its files, and each entry
holds the same columns and the same text as the program's (the HTML the mail carries, read from
the message before the clock starts). Prints the seconds it took and the CPU seconds this
process used for it.
   smtplib-send-logged.py PORT FOLDER DATABASE"""
import email
import email.policy
import smtplib
import sqlite3
import sys
import time

import sentmails

SENT, FAILED, UNCERTAIN = 1, 2, 4
MASS_MAIL_TYPE = 99

port, folder, database = int(sys.argv[1]), sys.argv[2], sys.argv[3]
mails = []
for sender, recipients, data in sentmails.read(folder):
    message = email.message_from_bytes(data, policy=email.policy.default)
    html = message.get_body(preferencelist=("html", "plain")).get_content()
    mails.append((sender, recipients, data, str(message["Subject"]), html))

db = sqlite3.connect(database, isolation_level=None)
db.execute("PRAGMA journal_mode=WAL")
db.execute("PRAGMA synchronous=NORMAL")
db.execute('CREATE TABLE IF NOT EXISTS "EMails" ("_rid" INTEGER PRIMARY KEY, '
           '"ID" INTEGER NOT NULL DEFAULT 0, "Type" INTEGER NOT NULL DEFAULT 0, '
           '"SORT" INTEGER NOT NULL DEFAULT 0, "EVENTFIELD" TEXT NOT NULL DEFAULT \'\', '
           '"EVENTVALUE" TEXT NOT NULL DEFAULT \'\', "Status" INTEGER NOT NULL DEFAULT 0, '
           '"Format" TEXT NOT NULL DEFAULT \'\', "SUBJECT" TEXT NOT NULL DEFAULT \'\', '
           '"ADDRESS" TEXT NOT NULL DEFAULT \'\', "CC" TEXT NOT NULL DEFAULT \'\', '
           '"Priority" TEXT NOT NULL DEFAULT \'\', "DateSend" INTEGER NOT NULL DEFAULT 0, '
           '"TimeSend" INTEGER NOT NULL DEFAULT 0, "SendBy" TEXT NOT NULL DEFAULT \'\', '
           '"Text" TEXT NOT NULL DEFAULT \'\')')
db.execute('CREATE UNIQUE INDEX IF NOT EXISTS "EMails_KeyIDTypeDateSendTimeSend" '
           'ON "EMails" ("ID", "Type", "DateSend" DESC, "TimeSend" DESC)')
db.execute('CREATE INDEX IF NOT EXISTS "EMails_KEYTYPESORTDATESENDTIMESEND" '
           'ON "EMails" ("Type", "SORT", "DateSend" DESC, "TimeSend" DESC, "_rid")')
INSERT = ('INSERT INTO "EMails" ("ID", "Type", "SORT", "EVENTFIELD", "EVENTVALUE", "Status", "Format", '
          '"SUBJECT", "ADDRESS", "CC", "Priority", "DateSend", "TimeSend", "SendBy", "Text") '
          'VALUES (?, ?, 0, \'\', \'\', ?, \'HTML\', ?, ?, \'\', \'Normal\', ?, ?, \'JMU\', ?)')
SETTLE = 'UPDATE "EMails" SET "Status" = ? WHERE "_rid" = ?'
EPOCH_DAY = 61730  # 1 January 1970 as the program numbers days (from 28 December 1800)


def stamp(last):
    """Day and hundredth of a second, moved on by one when mails follow faster than the clock."""
    now = time.time()
    local = time.localtime(now)
    day = int((now + local.tm_gmtoff) // 86400) + EPOCH_DAY
    hundredths = (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 100 + int(now * 100) % 100 + 1
    if last and (day, hundredths) <= last:
        day, hundredths = last[0], last[1] + 1
    return day, hundredths


start = time.perf_counter()
cpu = time.process_time()
s = smtplib.SMTP("127.0.0.1", port)
unsettled = None  # (row, status) of the mail handed over last
last = None
for sender, recipients, data, subject, html in mails:
    last = stamp(last)
    db.execute("BEGIN IMMEDIATE")
    if unsettled:
        db.execute(SETTLE, (unsettled[1], unsettled[0]))
    row = db.execute(INSERT, (1, MASS_MAIL_TYPE, UNCERTAIN, subject, recipients[0], last[0], last[1],
                              html)).lastrowid
    db.execute("COMMIT")
    try:
        s.sendmail(sender, recipients, data)
        unsettled = (row, SENT)
    except smtplib.SMTPException:
        unsettled = (row, FAILED)
if unsettled:
    db.execute("BEGIN IMMEDIATE")
    db.execute(SETTLE, (unsettled[1], unsettled[0]))
    db.execute("COMMIT")
s.quit()
print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - cpu))
