// The knowledge-base reader of the translators: the master image and its
// lookups, the rule file and its node table, the error stop and the writer
// of texts as comments.
#pragma once

#include "kbread/choice_conditions.h"
#include "kbread/error_stop.h"
#include "kbread/limits.h"
#include "kbread/master_file.h"
#include "kbread/messages.h"
#include "kbread/names.h"
#include "kbread/rule_file.h"
#include "kbread/text_comment.h"
#include "kbread/threshold.h"
#include "kbread/translator_shell.h"
