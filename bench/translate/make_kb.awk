# Writes the description (testkit/kb_builder.h) of the benchmark's knowledge
# base: 31 asked factors and a result factor, and a rule tree of about a
# million lines with tens of thousands of questions. The same tree every
# time: the choices come from a fixed linear congruential sequence.
function next_random(n) {
  seed = (seed * 1103515245 + 12345) % 2147483648
  return int(seed / 65536) % n
}

function results(   count, text, i) {
  count = 1 + (next_random(8) == 0) + (next_random(16) == 0)
  text = "r" next_random(result_values)
  for (i = 1; i < count; i++) text = text " & r" next_random(result_values)
  if (next_random(40) == 0) text = "#next" next_random(3)
  return text
}

# A question at `depth` blanks of indentation and everything below it.
function question(indent, depth,   f, branches, b, pad) {
  f = 1 + next_random(factors - 1)
  pad = sprintf("%" indent "s", "")
  if (values[f] == 0) {
    print pad "? f" f " < " (next_random(20000) / 4)
    branches = 2
  } else if (next_random(50) == 0) {
    print pad "? f" f " single"
    branches = 1
  } else {
    print pad "? f" f
    branches = values[f]
  }
  for (b = 1; b <= branches; b++) {
    if (depth < max_depth && next_random(100) < question_percent[depth]) {
      question(indent + 2, depth + 1)
    } else {
      print pad "  " results()
    }
  }
}

BEGIN {
  seed = 20240601
  factors = 32
  result_values = 60
  max_depth = 5
  # How often a branch at each depth is a further question.
  question_percent[1] = 100
  question_percent[2] = 100
  question_percent[3] = 36
  question_percent[4] = 19
  question_percent[5] = 0
  for (f = 1; f < factors; f++) {
    if (f % 5 == 0) {
      values[f] = 0
      print "factor f" f
    } else {
      values[f] = 20 + next_random(20)
      line = "factor f" f " = f" f "v1"
      for (v = 2; v <= values[f]; v++) line = line ", f" f "v" v
      print line
    }
  }
  line = "result decision = r0"
  for (v = 1; v < result_values; v++) line = line ", r" v
  print line ", #next0, #next1, #next2"
  print "tree"
  question(0, 1)
}
