// One random history on one fresh farm: runs its steps one at a time and, after each, judges
// what the step did (a refusal answered 4xx in Spanish with nothing stored, a valid write
// stored, an invalid one refused), checks every rule against the stored rows and the screens'
// figures the step may have moved, and fails naming the rules, the rows and the history so far.
import {
  changedTables,
  type FarmObservation,
  type FarmObserver,
  type FarmRecords,
} from "./farmRows";
import type { OwnerSession } from "./ownerSession";
import { figureAreasOf, figureProblems, type FigureArea } from "./figureChecks";
import { answerProblems, errorText, textProblem } from "./refusals";
import type { TrackedUser } from "./trackedClient";
import { countOf, type RuleBreak } from "./ruleChecks";

/** Ids of records the farm's account cannot use here: of its other farm, of another account. */
export interface ForeignIds {
  otherFarm: { animal: string; employee: string };
  otherAccount: { animal: string; employee: string };
}

export interface StepContext {
  user: TrackedUser;
  farm: string;
  /** The farm's records as the step starts. */
  records: FarmRecords;
  foreign: ForeignIds;
  /** A text unique to this history, for codes and names (codes are unique per account). */
  tag: string;
  /** A number unique within the history, for codes and names. */
  next: () => number;
}

/** What a step did, as the history prints it and the judge weighs it. */
export interface Outcome {
  /** The call and its resolved arguments. */
  said: string;
  /**
   * `valid`: the rules allow it, so it must be stored; `invalid`: it breaks `breaks`, so it must
   * be refused; `either`: refused or stored, each judged on its own (a read, an edge the rules
   * leave open).
   */
  expect: "valid" | "invalid" | "either";
  /** The rule an invalid write breaks, and how. */
  breaks?: string;
  /** Tables a valid write must change. */
  writes?: readonly string[];
  /** What the call threw or answered as its error; absent when it was stored. */
  error?: unknown;
  /** Screens' figures to check after it, besides those of the tables it changed. */
  figures?: readonly FigureArea[];
  /**
   * It takes individual animals out or moves them (an exit, a death, a lot move or delete): the
   * functions record the animal whatever the ledger says, so a count may fall below zero.
   */
  countsMayFall?: boolean;
}

export type Step = (context: StepContext) => Promise<Outcome | null>;

/** A step's printable form and its action. */
export interface HistoryStep {
  label: string;
  act: Step;
}

export class HistoryFailure extends Error {}

/**
 * Heads the ledger counts in a lot that is gone are R9's matter only where a lot's rename or
 * delete left them: a movement deleted later (a death undone) counts its heads where they were,
 * and nothing keeps that from naming a lot deleted since.
 */
function headsOfGoneLotAllowed(found: RuleBreak, outcome: Outcome): boolean {
  return (
    found.rule === "R9" &&
    found.reason.endsWith("which is no lot of the farm") &&
    !outcome.writes?.includes("lotes")
  );
}

/**
 * Whether a count below zero (R8) is one the rules let stand: left by a step that took individual
 * animals out, or already there before the step and not lower after it. Any write of the ledger
 * itself must never take a count lower while it is below zero.
 */
function countBelowZeroAllowed(
  found: RuleBreak,
  before: readonly RuleBreak[],
  outcome: Outcome,
): boolean {
  if (found.rule !== "R8") return false;
  if (outcome.countsMayFall) return true;
  const now = countOf(found.reason);
  const was = before
    .filter((b) => b.rule === "R8")
    .map((b) => countOf(b.reason));
  return was.some((w) => w.key === now.key && now.heads >= w.heads);
}

/** What a history runs against: the owner's session and reader, the account, ids to stay out of. */
export interface HistorySetting {
  session: OwnerSession;
  observer: FarmObserver;
  user: TrackedUser;
  foreign: ForeignIds;
}

export class HistoryRun {
  private observation: FarmObservation | null = null;
  private readonly lines: string[] = [];
  private counter = 0;

  constructor(
    private readonly setting: HistorySetting,
    private readonly farm: string,
    private readonly tag: string,
  ) {}

  private get user() {
    return this.setting.user;
  }

  async step(step: HistoryStep): Promise<void> {
    const before = (this.observation ??= await this.setting.observer.observe(
      this.farm,
    ));
    const context: StepContext = {
      user: this.user,
      farm: this.farm,
      records: before.records,
      foreign: this.setting.foreign,
      tag: this.tag,
      next: () => ++this.counter,
    };
    this.user.takeAnswers();
    let outcome: Outcome | null;
    try {
      outcome = await step.act(context);
    } catch (error) {
      // A step's own arguments could not be worked out: that is the test's fault, not the farm's.
      throw new Error(
        `step "${step.label}" could not run: ${errorText(error)}`,
        { cause: error },
      );
    }
    await this.user.settle();
    const answers = this.user.takeAnswers();
    if (!outcome) return;
    const after = await this.setting.observer.observe(this.farm);
    this.observation = after;
    const changed = changedTables(before.fingerprint, after.fingerprint);
    const refused = outcome.error !== undefined;
    this.lines.push(
      `${this.lines.length + 1}. ${outcome.said} → ${refused ? `refused: "${errorText(outcome.error)}"` : "stored"}`,
    );

    const problems: string[] = after.breaks
      .filter(
        (b) =>
          !countBelowZeroAllowed(b, before.breaks, outcome) &&
          !headsOfGoneLotAllowed(b, outcome),
      )
      .map((b) => `${b.rule} ${b.reason}`);
    problems.push(...answerProblems(answers).map((p) => `R15 ${p}`));
    if (refused) {
      // A refusal the database answered is judged by its answer above; one the page made itself,
      // by the text it throws.
      const text = answers.some((a) => a.status >= 400)
        ? null
        : textProblem(errorText(outcome.error));
      if (text) problems.push(`R15 ${text}`);
      if (changed.length > 0)
        problems.push(
          `a refused write left changes in ${changed.join(", ")} (its requests: ${answers.map((a) => `${a.method} ${a.path.split("?")[0]} → ${a.status}`).join("; ")})`,
        );
      if (outcome.expect === "valid")
        problems.push(
          `a valid write was refused: "${errorText(outcome.error)}"`,
        );
    } else {
      if (outcome.expect === "invalid")
        problems.push(
          `${outcome.breaks ?? "an invalid write"}: stored instead of refused`,
        );
      const wanted = outcome.writes ?? [];
      if (
        outcome.expect === "valid" &&
        wanted.length > 0 &&
        !wanted.some((t) => changed.includes(t))
      )
        problems.push(`a valid write stored nothing in ${wanted.join(" or ")}`);
    }
    const areas = new Set([
      ...figureAreasOf(changed),
      ...(outcome.figures ?? []),
    ]);
    if (problems.length === 0 && areas.size > 0)
      problems.push(
        ...(await figureProblems(
          this.setting.session,
          this.user,
          this.farm,
          after.records,
          [...areas],
        )),
      );
    if (problems.length > 0) this.fail(problems);
    // The dashboard's read stores the cycles' states: the next step starts from what it left.
    if (areas.has("reproduction")) this.observation = null;
  }

  /** Reads the farm afresh before the next step: its clock moved, and with it its today. */
  clockMoved(): void {
    this.observation = null;
  }

  /** The screens' every figure against the rows, once the history is over. */
  async finish(): Promise<void> {
    await this.user.settle();
    const observation = (this.observation ??=
      await this.setting.observer.observe(this.farm));
    const problems = await figureProblems(
      this.setting.session,
      this.user,
      this.farm,
      observation.records,
      ["stock", "milk", "loans", "reproduction", "documents"],
    );
    if (problems.length > 0) this.fail(problems, "at the end of the history");
  }

  private fail(
    problems: readonly string[],
    when = `after step ${this.lines.length}`,
  ): never {
    throw new HistoryFailure(
      [
        `Farm ${this.tag} breaks its rules ${when}:`,
        ...problems.map((p) => `  - ${p}`),
        "History:",
        ...this.lines.map((line) => `  ${line}`),
      ].join("\n"),
    );
  }
}
