#!/usr/bin/env python3
"""Checks kbdump's JSON: check_json.py SCHEMA NAME...

For each NAME, NAME.json must validate against SCHEMA (python3-jsonschema),
and a walk over its tree must reach, path by path and in order, the rules
of NAME.PRL (fendwyn's output): the same conditions and the same
conclusions.
"""

import json
import sys

import jsonschema


def prl_rules(text):
    """The rules of a .PRL file: (conditions, conclusions) each."""
    rules = []
    for block in text.replace("\r\n", "\n").split("\n\n"):
        lines = block.split("\n")
        if not lines or not lines[0].startswith("RULE   "):
            continue
        conditions, conclusions = [], []
        for line in lines[1:]:
            if line.startswith("THEN   ") or (conclusions and line.startswith("AND    ")):
                conclusions.append(line[7:].split(" IS ", 1)[1])
            elif line.startswith(("IF     ", "AND    ")):
                conditions.append(line[7:])
        rules.append((conditions, conclusions))
    return rules


def condition(factor, branch, threshold):
    """A condition as fendwyn writes it: the name in 12 columns, then the test."""
    name = factor[1:] if factor.startswith("#") else factor
    name = name.ljust(12 if not factor.startswith("#") else 11)
    if "when" in branch:
        return f"{name}{branch['when']} {float(threshold):.2f}"
    value = branch["value"]
    cut = value.split(" ")[0] + " " if len(value) < 12 or " " in value else value
    return f"{name}IS {cut}"


def walk(node, path, out):
    for branch in node["branches"]:
        here = path
        if node["test"] != "single":
            here = path + [condition(node["factor"], branch, node.get("threshold"))]
        if "node" in branch:
            walk(branch["node"], here, out)
        else:
            out.append((here, [c[1:] if c.startswith("#") else c for c in branch["conclusions"]]))


def main():
    schema = json.load(open(sys.argv[1], encoding="utf-8"))
    failures = 0
    for name in sys.argv[2:]:
        data = json.load(open(name + ".json", encoding="utf-8"))
        try:
            jsonschema.validate(data, schema)
        except jsonschema.ValidationError as error:
            print(f"{name}.json: {error.message}")
            failures += 1
            continue
        paths = []
        walk(data["tree"], [], paths)
        rules = prl_rules(open(name + ".PRL", encoding="cp437").read())
        # A rule with no tested question shows the root's first condition
        # (the translator's choice): only its conclusions are compared.
        for number, ((conditions, conclusions), (want_c, want_r)) in enumerate(zip(paths, rules), 1):
            if (conditions != want_c and conditions) or conclusions != want_r:
                print(f"{name}: rule {number}: the walk gives {conditions} {conclusions}, "
                      f"the .PRL {want_c} {want_r}")
                failures += 1
                break
        if len(paths) != len(rules):
            print(f"{name}: {len(paths)} paths, {len(rules)} rules")
            failures += 1
    sys.exit(1 if failures else 0)


main()
