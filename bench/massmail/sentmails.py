"""The messages a server wrote to a folder (<n>.eml, with its envelope in <n>.json beside it), in
the order of their numbers, as (sender, recipients, message bytes)."""
import glob
import json


def read(folder):
    mails = []
    for name in sorted(glob.glob(folder + "/*.eml")):
        with open(name, "rb") as f:
            data = f.read()
        with open(name[:-4] + ".json") as f:
            envelope = json.load(f)
        mails.append((envelope["from"], envelope["to"], data))
    return mails
