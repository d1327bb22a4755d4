/** A file written part by part, for documents too large to hold whole. */
export interface FileWriter {
  /** Adds text (as UTF-8) at the end of the file. */
  write(text: string): Promise<void>;
  /** Finishes the file; resolves with the save's status text. */
  close(): Promise<string>;
  /** Gives the file up: nothing that looks like a whole file is left. Never fails. */
  abort(): Promise<void>;
}
