
/*  knowledge base LOAN  */
/* - - - - - - - - - - - - - - - - - - - - - - - - - - - */
/* Variables and functions used in this knowledge base:  */

int purpose;
#define purpose_car  1
#define purpose_house  2
#define purpose_holiday  3

int _purpose()
{ static char *values[] = {
  "purpose",
  "car",
  "house",
  "holiday"};
  return (findchar(values, 3));}

float income;
extern float findnum();

float _income()
{
  return (findnum("income"));}

int history;
#define history_good  1
#define history_poor  2
#define history_none  3

int _history()
{ static char *values[] = {
  "history",
  "good",
  "poor",
  "none"};
  return (findchar(values, 3));}

int employed;
#define employed_yes  1
#define employed_no  2

int _employed()
{ static char *values[] = {
  "employed",
  "yes",
  "no"};
  return (findchar(values, 2));}

int decision;
#define grant  1
#define refuse  2
#define guarantor  3
int _review();
#define  review  4

int _decision(val)
    int val;
{ static char *values[] = {
  "decision",
  "grant",
  "refuse",
  "guarantor",
  "#review"};
  showanswer(values, val);}


/*- - - - - - - - - - - - - - - - - - - - - - - - -*/

LOAN ()
{
 /* Loan advice for the branch office.
 Answer each question as the applicant does. */
 /* What is the loan for? */
 purpose =  _purpose();
 if (purpose == purpose_car)
   {
     /* The applicant's yearly income. */
     income =  _income();
     if (income < 20000.00)
       {
         /* The applicant's record of repayments. */
         history =  _history();
         if (history == history_good)
           {
             /* The bank's decision on the loan. */
             /* Grant the loan with a guarantor. */
             _decision(guarantor);
             return(guarantor);
           }
         else if (history == history_poor)
           {
             /* Two or more payments were missed. */
             /* The bank's decision on the loan. */
             /* Refuse the loan. */
             _decision(refuse);
             return(refuse);
           }
         else if (history == history_none)
           {
             /* Is the applicant in work? */
             employed =  _employed();
             if (employed == employed_yes)
               {
                 /* The bank's decision on the loan. */
                 /* Grant the loan with a guarantor. */
                 _decision(guarantor);
                 return(guarantor);
               }
             else if (employed == employed_no)
               {
                 /* The bank's decision on the loan. */
                 /* Refuse the loan. */
                 _decision(refuse);
                 return(refuse);
               }
           }
       }
     else if (income >= 20000.00)
       {
         /* The bank's decision on the loan. */
         /* Grant the loan. */
         _decision(grant);
         return(grant);
       }
   }
 else if (purpose == purpose_house)
   {
     /* A mortgage needs a survey first. */
     /* The applicant's record of repayments. */
     history =  _history();
     if (history == history_good)
       {
         /* The applicant's yearly income. */
         income =  _income();
         if (income < 50000.00)
           {
                 /* The bank's decision on the loan. */
                 /* Refer the application to a loan officer. */
                 _decision(review);
                 return(_review());
           }
         else if (income >= 50000.00)
           {
             /* The bank's decision on the loan. */
             /* Grant the loan. */
             _decision(grant);
             /* Grant the loan with a guarantor. */
             _decision(guarantor);
             return(grant);
           }
       }
     else if (history == history_poor)
       {
         /* Two or more payments were missed. */
         /* The bank's decision on the loan. */
         /* Refuse the loan. */
         _decision(refuse);
         return(refuse);
       }
     else if (history == history_none)
       {
         /* The bank's decision on the loan. */
         /* Refer the application to a loan officer. */
         _decision(review);
         return(_review());
       }
   }
 else if (purpose == purpose_holiday)
   {
     /* Is the applicant in work? */
     employed =  _employed();
     if (employed == employed_yes)
       {
         /* The bank's decision on the loan. */
         /* Grant the loan. */
         _decision(grant);
         return(grant);
       }
     else if (employed == employed_no)
       {
         /* The bank's decision on the loan. */
         /* Refuse the loan. */
         _decision(refuse);
         /* Grant the loan with a guarantor. */
         _decision(guarantor);
         return(refuse);
       }
   }
}
