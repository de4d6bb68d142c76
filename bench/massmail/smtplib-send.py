#!/usr/bin/python3
"""Sends the messages a server wrote to a folder again with Python's smtplib, each with the envelope
it came with (<n>.json beside <n>.eml), over one connection, and prints the seconds it took and
the CPU seconds this process used for it.
   smtplib-send.py PORT FOLDER"""
import smtplib
import sys
import time

import sentmails

port, folder = int(sys.argv[1]), sys.argv[2]
mails = sentmails.read(folder)
start = time.perf_counter()
cpu = time.process_time()
s = smtplib.SMTP("127.0.0.1", port)
for sender, recipients, data in mails:
    s.sendmail(sender, recipients, data)
s.quit()
print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - cpu))
