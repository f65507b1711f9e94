# The table viewer's benchmark table: rows of a survey line file with 20 numbers and 3 texts.
#   make_tabrix_csv.py <path> <rows> <numbers> <texts>
import random
import sys

path, rows, numbers, texts = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
random.seed(20261214)
names = ["Line", "East", "North"] + [f"Ch{i:02d}" for i in range(1, numbers - 2)] + ["Flag", "Note", "Comp"][:texts]
with open(path, "w", newline="") as out:
    out.write(",".join(names) + "\r\n")
    for row in range(rows):
        cells = [str(1000 + row // 5000), f"{500000 + (row % 5000) * 2.5:.2f}", f"{7000000 + random.uniform(-50, 50):.2f}"]
        cells += [f"{random.lognormvariate(0, 1.5):.4f}" for _ in range(numbers - 3)]
        cells += [random.choice(("ok", "bad", "gap")), f"L{row // 5000}", random.choice("XZ")][:texts]
        out.write(",".join(cells) + "\r\n")
