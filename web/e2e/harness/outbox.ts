import { readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';

export interface OutboxMail {
  to: string;
  subject: string;
  body: string;
}

// Header words outside ASCII come encoded (RFC 2047: =?UTF-8?B?...?= or =?UTF-8?Q?...?=).
function decodeWords(value: string): string {
  return value.replace(/=\?utf-8\?([bq])\?([^?]*)\?=\s*/gi, (_all, kind: string, data: string) => {
    if (kind.toLowerCase() === 'b') return Buffer.from(data, 'base64').toString('utf8');
    const bytes = data.replace(/_/g, ' ').replace(/=([0-9a-f]{2})/gi, (_m, hex: string) => `%${hex}`);
    return decodeURIComponent(bytes);
  });
}

function parseEml(text: string): OutboxMail {
  const split = text.indexOf('\r\n\r\n');
  const head = text.slice(0, split);
  const header = (name: string) =>
    decodeWords(new RegExp(`^${name}: (.*)$`, 'mi').exec(head)?.[1]?.trim() ?? '');
  return { to: header('To'), subject: header('Subject'), body: text.slice(split + 4) };
}

/** Waits for a mail to `to` whose subject contains `subject`, as the cloud left it in its outbox. */
export async function waitForMail(outbox: string, to: string, subject: string, timeoutMs = 60_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const names = (await readdir(outbox).catch(() => [] as string[]))
      .filter((n) => n.endsWith('.eml'))
      .sort();
    for (const name of names.reverse()) {
      const mail = parseEml(await readFile(join(outbox, name), 'utf8'));
      if (mail.to.includes(to) && mail.subject.includes(subject)) return mail;
    }
    if (Date.now() > deadline) throw new Error(`no mail "${subject}" to ${to} in ${outbox}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

/** The account link a mail carries. */
export function verifyLink(mail: OutboxMail): string {
  const link = /https?:\/\/\S+\/auth\/v1\/verify\?\S+/.exec(mail.body)?.[0];
  if (!link) throw new Error(`no link in the mail "${mail.subject}"`);
  return link;
}
