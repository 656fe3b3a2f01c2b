
/*  knowledge base AGE  */
/* - - - - - - - - - - - - - - - - - - - - - - - - - - - */
/* Variables and functions used in this knowledge base:  */

int AGE;
#define AGE_young  1
#define AGE_old  2

int _AGE()
{ static char *values[] = {
  "AGE",
  "young",
  "old"};
  return (findchar(values, 2));}

int ADVICE;
#define buy  1
#define sell  2

int _ADVICE(val)
    int val;
{ static char *values[] = {
  "ADVICE",
  "buy",
  "sell"};
  showanswer(values, val);}


/*- - - - - - - - - - - - - - - - - - - - - - - - -*/

AGE ()
{
 AGE =  _AGE();
 if (AGE == AGE_young)
   {
     _ADVICE(buy);
     return(buy);
   }
 else if (AGE == AGE_old)
   {
     _ADVICE(sell);
     return(sell);
   }
}
