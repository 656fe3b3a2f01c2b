"""python3 decide_python.py MODULE.py CASES.json: decide() of the module for
each case (a dict from factor name to answer), a line each: the conclusions
separated by blanks, or "error: " and the message."""
import json
import runpy
import sys

decide = runpy.run_path(sys.argv[1])["decide"]
with open(sys.argv[2], encoding="utf-8") as f:
    cases = json.load(f)
for answers in cases:
    try:
        print(" ".join(decide(answers)))
    except ValueError as e:
        print("error: " + str(e))
