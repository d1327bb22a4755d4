// Reads a JSON document whose top is an object, from text that arrives in parts, member by member:
// a member that is a list comes element by element, any other member whole. Only the document's
// outline (the top object, its keys, the lists' commas) is scanned here; each element or value is
// read by the engine's own JSON.parse, so a document of any size is read at the speed of one
// parse while only one element is held at a time.
//
// Written here rather than taken from npm: the streaming parsers there build every value in
// script, token by token, which read a large backup at less than half this speed.

export type MemberEvent =
  | { kind: 'list'; key: string }
  | { kind: 'element'; key: string; value: unknown; size: number }
  | { kind: 'listEnd'; key: string }
  | { kind: 'value'; key: string; value: unknown };

/** Why a text is no document this reader takes: `notObject` (valid or not, its top is no object), or `broken`. */
export class MemberReadError extends Error {
  constructor(readonly reason: 'notObject' | 'broken') {
    super(reason === 'notObject' ? 'the document is not an object' : 'the document is not valid JSON');
  }
}

const enum State {
  Start,
  FirstKey, // after "{": a key or "}"
  Key, // after ",": a key
  InKey,
  Colon,
  Value,
  FirstElement, // after "[": an element or "]"
  Element, // after ",": an element
  AfterElement,
  AfterMember,
  End,
}

const isSpace = (c: number) => c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09;
// What ends a number, true, false or null.
const endsScalar = (c: number) => isSpace(c) || c === 0x2c || c === 0x5d || c === 0x7d;
// What a list, a text, a number, true, false or null begins with.
const STARTS_VALUE = /^[["\d\-tfn]$/;
const QUOTE = 0x22;

function trailingBackslashes(text: string): number {
  let i = text.length - 1;
  while (i >= 0 && text.charCodeAt(i) === BACKSLASH) i--;
  return text.length - 1 - i;
}
const BACKSLASH = 0x5c;

export class MemberReader {
  private buf = '';
  private pos = 0;
  private state = State.Start;
  private key = '';
  // The value being read: where it starts in `buf` (-1: none), its text from earlier parts, how
  // deep, and inside a string. Earlier parts are kept apart rather than joined to the new one: a
  // joined text is read through a tree of its pieces, several times slower character by character.
  private start = -1;
  private carried = '';
  private depth = 0;
  private inString = false;
  private scalar = false;
  private inList = false;

  /** Takes the next part of the text; answers the members and elements it completed. */
  write(text: string): MemberEvent[] {
    // Every character of the last part was taken but those of an unfinished value.
    if (this.start >= 0) {
      this.carried += this.buf.slice(this.start);
      this.start = 0;
    }
    this.buf = text;
    this.pos = 0;
    const events: MemberEvent[] = [];
    this.scan(events);
    return events;
  }

  /** The text has ended: throws unless the document was whole. */
  end(): void {
    if (this.state !== State.End || this.start >= 0) throw new MemberReadError('broken');
  }

  private fail(): never {
    throw new MemberReadError('broken');
  }

  private scan(events: MemberEvent[]) {
    const s = this.buf;
    const n = s.length;
    while (this.pos < n) {
      if (this.start >= 0) {
        if (!this.readValue(s)) return;
        const text =
          this.carried === '' ? s.slice(this.start, this.pos) : this.carried + s.slice(0, this.pos);
        this.start = -1;
        this.carried = '';
        let value: unknown;
        try {
          value = JSON.parse(text);
        } catch {
          this.fail();
        }
        if (this.state === State.InKey) {
          this.key = value as string;
          this.state = State.Colon;
        } else if (this.inList) {
          events.push({ kind: 'element', key: this.key, value, size: text.length });
          this.state = State.AfterElement;
        } else {
          events.push({ kind: 'value', key: this.key, value });
          this.state = State.AfterMember;
        }
        continue;
      }
      const c = s.charCodeAt(this.pos);
      if (isSpace(c)) {
        this.pos++;
        continue;
      }
      switch (this.state) {
        case State.Start:
          if (c !== 0x7b) throw new MemberReadError(STARTS_VALUE.test(s[this.pos]) ? 'notObject' : 'broken');
          this.pos++;
          this.state = State.FirstKey;
          break;
        case State.FirstKey:
        case State.Key:
          if (c === 0x7d && this.state === State.FirstKey) {
            this.pos++;
            this.state = State.End;
          } else if (c === QUOTE) {
            this.state = State.InKey;
            this.begin(c);
          } else {
            this.fail();
          }
          break;
        case State.Colon:
          if (c !== 0x3a) this.fail();
          this.pos++;
          this.state = State.Value;
          break;
        case State.Value:
          if (c === 0x5b) {
            this.pos++;
            this.inList = true;
            this.state = State.FirstElement;
            events.push({ kind: 'list', key: this.key });
          } else {
            this.inList = false;
            this.begin(c);
          }
          break;
        case State.FirstElement:
        case State.Element:
          if (c === 0x5d && this.state === State.FirstElement) {
            this.pos++;
            this.closeList(events);
          } else {
            this.begin(c);
          }
          break;
        case State.AfterElement:
          this.pos++;
          if (c === 0x2c) this.state = State.Element;
          else if (c === 0x5d) this.closeList(events);
          else this.fail();
          break;
        case State.AfterMember:
          this.pos++;
          if (c === 0x2c) this.state = State.Key;
          else if (c === 0x7d) this.state = State.End;
          else this.fail();
          break;
        case State.End:
          this.fail();
      }
    }
  }

  private closeList(events: MemberEvent[]) {
    this.inList = false;
    this.state = State.AfterMember;
    events.push({ kind: 'listEnd', key: this.key });
  }

  /** A value starts at `pos` with the character `c`. */
  private begin(c: number) {
    if (c === 0x5d || c === 0x7d || c === 0x2c || c === 0x3a) this.fail();
    this.start = this.pos;
    this.depth = 0;
    this.inString = false;
    this.scalar = !(c === 0x7b || c === 0x5b || c === QUOTE);
  }

  /**
   * Moves `pos` over the value being read; true once it is whole (`pos` just past it). A number,
   * true, false or null is whole at the character after it, so it waits for one.
   */
  private readValue(s: string): boolean {
    const n = s.length;
    let pos = this.pos;
    if (this.scalar) {
      while (pos < n && !endsScalar(s.charCodeAt(pos))) pos++;
      this.pos = pos;
      return pos < n;
    }
    // Kept in locals while scanning: this loop runs over every character of the file.
    let depth = this.depth;
    let inString = this.inString;
    let whole = false;
    while (pos < n) {
      if (inString) {
        const quote = s.indexOf('"', pos);
        if (quote < 0) {
          pos = n;
          break;
        }
        // Escaped when an odd run of backslashes stands before it, which may begin in an
        // earlier part.
        let i = quote - 1;
        while (i >= 0 && s.charCodeAt(i) === BACKSLASH) i--;
        let slashes = quote - 1 - i;
        if (i < 0) slashes += trailingBackslashes(this.carried);
        pos = quote + 1;
        if ((slashes & 1) === 0) {
          inString = false;
          if (depth === 0) {
            whole = true;
            break;
          }
        }
        continue;
      }
      const c = s.charCodeAt(pos++);
      if (c === QUOTE) inString = true;
      else if (c === 0x7b || c === 0x5b) depth++;
      else if (c === 0x7d || c === 0x5d) {
        if (--depth === 0) {
          whole = true;
          break;
        }
        if (depth < 0) this.fail();
      }
    }
    this.pos = pos;
    this.depth = depth;
    this.inString = inString;
    return whole;
  }
}
