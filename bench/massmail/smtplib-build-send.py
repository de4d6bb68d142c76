#!/usr/bin/python3
"""A mass e-mail as a Python programmer writes it with the standard library: for every recipient
the subject, the HTML and its plain-text alternative are filled from the template's placeholders
(the values HTML-escaped in the HTML), an email.message.EmailMessage is built with the headers
Tarvo's messages carry (From, To, Subject, Date, Message-ID, X-Mailer; both parts UTF-8 and
quoted-printable) and sent with smtplib over one connection. The plain text of the template is
made once. Prints the seconds it took and the CPU seconds this process used for it, reading the
recipients included.
   smtplib-build-send.py PORT JOB
JOB is a JSON file: {"from", "mailer", "subject", "html", "program",
"recipients": [{"address", "firstname", "lastname", "city"}, ...]}"""
import email.message
import email.utils
import html
import json
import re
import smtplib
import socket
import sys
import time

port, job_path = int(sys.argv[1]), sys.argv[2]
start = time.perf_counter()
cpu = time.process_time()
with open(job_path, encoding="utf-8") as f:
    job = json.load(f)


def plain_of(markup):
    """The template's HTML as plain text: paragraphs and breaks become line breaks, tags go."""
    text = re.sub(r"(?i)</p\s*>\s*", "\n\n", markup)
    text = re.sub(r"(?i)<br\s*/?>", "\n", text)
    text = re.sub(r"<[^>]*>", "", text)
    return html.unescape(text).strip() + "\n"


placeholder = re.compile(r"\^(PRG:PRGNAME|REC:FIRSTNAME|REC:LASTNAME|REC:CITY)\^")
plain_template = plain_of(job["html"])
domain = socket.getfqdn()
s = smtplib.SMTP("127.0.0.1", port)
for r in job["recipients"]:
    values = {"PRG:PRGNAME": job["program"], "REC:FIRSTNAME": r["firstname"],
              "REC:LASTNAME": r["lastname"], "REC:CITY": r["city"]}
    msg = email.message.EmailMessage()
    msg["Message-ID"] = email.utils.make_msgid(domain=domain)
    msg["From"] = job["from"]
    msg["To"] = r["address"]
    msg["Subject"] = placeholder.sub(lambda m: values[m.group(1)], job["subject"])
    msg["Date"] = email.utils.formatdate(localtime=True)
    msg["X-Mailer"] = job["mailer"]
    msg.set_content(placeholder.sub(lambda m: values[m.group(1)], plain_template),
                    cte="quoted-printable")
    msg.add_alternative(placeholder.sub(lambda m: html.escape(values[m.group(1)]), job["html"]),
                        subtype="html", cte="quoted-printable")
    s.send_message(msg)
s.quit()
print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - cpu))
