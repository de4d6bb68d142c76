#!/usr/bin/python3
"""Sends every message of a folder with Python's smtplib and prints the seconds it took.
   smtplib-send.py PORT FOLDER per-mail|one-connection"""
import glob
import smtplib
import sys
import time

port, folder, mode = int(sys.argv[1]), sys.argv[2], sys.argv[3]
files = sorted(glob.glob(folder + "/*.eml"))
messages = [open(f, "rb").read() for f in files]
start = time.perf_counter()
if mode == "one-connection":
    s = smtplib.SMTP("127.0.0.1", port)
    for m in messages:
        s.sendmail("tarvo@example.org", ["anna@example.org"], m)
    s.quit()
else:
    for m in messages:
        s = smtplib.SMTP("127.0.0.1", port)
        s.sendmail("tarvo@example.org", ["anna@example.org"], m)
        s.quit()
print("%.6f" % (time.perf_counter() - start))
