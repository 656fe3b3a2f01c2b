"""kbinduce and scikit-learn's decision tree side by side (see run.sh)."""
import os
import random
import subprocess
import sys
import time

import numpy as np
from sklearn.datasets import load_breast_cancer, load_iris, load_wine
from sklearn.model_selection import StratifiedKFold
from sklearn.tree import DecisionTreeClassifier

BIN, WORK, ROWS = sys.argv[1], sys.argv[2], int(sys.argv[3])
KBINDUCE = os.path.join(BIN, "kbinduce")
KBCONSULT = os.path.join(BIN, "kbconsult")


def write_table(path, header, rows):
    with open(path, "w") as out:
        out.write(",".join(header) + "\n")
        for row in rows:
            out.write(",".join(row) + "\n")


def consult(kbname, header, row):
    """The number of kbconsult's first conclusion for the row's answers."""
    answers = os.path.join(WORK, "answers")
    with open(answers, "w") as out:
        for name, value in zip(header, row):
            out.write("%s=%s\n" % (name, value))
    run = subprocess.run([KBCONSULT, "--answers", answers, kbname], cwd=WORK,
                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    return run.returncode


def accuracy(name, data):
    x, y, classes = data.data, data.target, list(data.target_names)
    header = ["f%d" % (i + 1) for i in range(x.shape[1])]
    folds = StratifiedKFold(n_splits=10, shuffle=True, random_state=0)
    ours = theirs = 0
    for train, test in folds.split(x, y):
        tree = DecisionTreeClassifier(criterion="entropy", random_state=0).fit(x[train], y[train])
        theirs += int((tree.predict(x[test]) == y[test]).sum())
        rows = [[repr(float(v)) for v in x[i]] + [classes[y[i]]] for i in train]
        write_table(os.path.join(WORK, "train.csv"), header + ["class"], rows)
        subprocess.run([KBINDUCE, "train.csv", "class", "FOLD"], cwd=WORK, check=True,
                       stderr=subprocess.DEVNULL)
        # The result factor's values stand in the order they first appear.
        order = []
        for i in train:
            if classes[y[i]] not in order:
                order.append(classes[y[i]])
        for i in test:
            number = consult("FOLD", header, [repr(float(v)) for v in x[i]])
            ours += number >= 1 and order[number - 1] == classes[y[i]]
    n = len(y)
    return "| %s | %d | %.2f%% | %.2f%% |" % (name, n, 100.0 * ours / n, 100.0 * theirs / n)


print("10-fold cross-validation (StratifiedKFold, shuffled, seed 0):")
print()
print("| data set | rows | kbinduce | scikit-learn |")
print("| --- | --- | --- | --- |")
for name, loader in (("iris", load_iris), ("wine", load_wine), ("breast cancer", load_breast_cancer)):
    print(accuracy(name, loader()), flush=True)


def known_tree(num, cat):
    """A result from a tree of the generated columns."""
    if num[0] < 500:
        if cat[0] == 0:
            return 0 if num[1] < 300 else 1
        return 2 if num[2] < 700 else 3
    if cat[1] < 2:
        return 1 if num[3] < 250 else 2
    return 3 if num[4] < 600 else 0


random.seed(1)
rng = np.random.default_rng(1)
numeric = np.round(rng.uniform(0, 1000, size=(ROWS, 6)), 2)
choices = np.stack([rng.integers(0, 3, ROWS), rng.integers(0, 5, ROWS), rng.integers(0, 8, ROWS)],
                   axis=1)
labels = np.array([known_tree(n, c) for n, c in zip(numeric, choices)])
noisy = rng.random(ROWS) < 0.1
labels[noisy] = rng.integers(0, 4, int(noisy.sum()))
table = os.path.join(WORK, "big.csv")
with open(table, "w") as out:
    out.write("n1,n2,n3,n4,n5,n6,c1,c2,c3,result\n")
    names = ["a", "b", "c", "d", "e", "f", "g", "h"]
    for n, c, r in zip(numeric, choices, labels):
        out.write("%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%s,%s,%s,r%d\n"
                  % (*n, names[c[0]], names[c[1]], names[c[2]], r))

# GNU time measures kbinduce alone (a child's own peak, not the memory of
# the Python process it was forked from).
timing = os.path.join(WORK, "timing")
subprocess.run(["/usr/bin/time", "-f", "%e %U %S %M", "-o", timing, KBINDUCE, "big.csv", "result",
                "BIG"], cwd=WORK, check=True, stderr=subprocess.DEVNULL)
with open(timing) as f:
    wall, user, system, peak_kb = (float(v) for v in f.read().split()[-4:])
cpu = user + system
peak_mb = peak_kb / 1024.0

x = np.concatenate([numeric, choices], axis=1).astype(np.float32)
start_cpu = time.process_time()
start = time.perf_counter()
DecisionTreeClassifier(criterion="entropy", random_state=0).fit(x, labels)
sk_wall = time.perf_counter() - start
sk_cpu = time.process_time() - start_cpu

print()
print("%d rows, 10 columns (6 numeric, 3 with values, the result):" % ROWS)
print()
print("| | wall | CPU | peak memory |")
print("| --- | --- | --- | --- |")
print("| kbinduce (read, learn, write) | %.2f s | %.2f s | %.0f MB |" % (wall, cpu, peak_mb))
print("| scikit-learn fit alone | %.2f s | %.2f s | |" % (sk_wall, sk_cpu))
print()
print("the table as 8-byte numbers: %.0f MB; 3 times that: %.0f MB"
      % (ROWS * 10 * 8 / 1e6, 3 * ROWS * 10 * 8 / 1e6))
