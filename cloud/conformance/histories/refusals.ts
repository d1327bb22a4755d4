// How a refusal must read: answered 4xx, in the screens' Spanish, never in PostgreSQL's or the
// API's own English words.
import type { ApiAnswer } from "./trackedClient";

// Words of PostgreSQL's and the API's own messages that a farmer must never be shown.
const ENGLISH = [
  "invalid input syntax",
  "violates",
  "null value",
  "permission denied",
  "row-level security",
  "does not exist",
  "duplicate key",
  "out of range",
  "value too long",
  "could not",
  "malformed",
  "syntax error",
  "is not",
  "must be",
  "cannot",
  "not found",
  "unexpected",
  "no authenticated user",
];

/** Why a refusal's text is not one to show a farmer, or null when it is. */
export function textProblem(message: string | undefined | null): string | null {
  const text = (message ?? "").trim();
  if (!text) return "a refusal without a text";
  const lower = text.toLowerCase();
  const word = ENGLISH.find((w) => lower.includes(w));
  return word
    ? `a refusal in PostgreSQL's or the API's words ("${word}"): ${text}`
    : null;
}

/** The problems of the answers a step received: none at all, 5xx, or texts not for a farmer. */
export function answerProblems(answers: readonly ApiAnswer[]): string[] {
  const problems: string[] = [];
  for (const answer of answers) {
    const where = `${answer.method} ${answer.path.split("?")[0]} → ${answer.status}`;
    if (answer.status === 0)
      problems.push(`${where}: no answer (${answer.error?.message})`);
    if (answer.status < 400) continue;
    if (answer.status >= 500)
      problems.push(`${where}: a server failure, not a refusal`);
    const problem = textProblem(answer.error?.message);
    if (problem) problems.push(`${where}: ${problem}`);
  }
  return problems;
}

/** The text of whatever a call threw or answered as its error. */
export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (error && typeof error === "object" && "message" in error)
    return String(error.message);
  return String(error);
}
