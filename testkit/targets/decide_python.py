"""python3 decide_python.py MODULE.py CASES.json: decide() of the module for
each case (a dict from factor name to answer), a line each: the conclusions
separated by blanks, or "error: " and the message."""
import importlib.util
import json
import sys

spec = importlib.util.spec_from_file_location("kb", sys.argv[1])
module = importlib.util.module_from_spec(spec)
spec.loader.exec_module(module)
with open(sys.argv[2], encoding="utf-8") as f:
    cases = json.load(f)
for answers in cases:
    try:
        print(" ".join(module.decide(answers)))
    except ValueError as e:
        print("error: " + str(e))
