import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';

// What the fake model answers: a section the page draws, and markup that must stay text.
export const HOSTILE_MARKUP = '<img src=x onerror="window.__vetChatRan = true">';
export const MODEL_ANSWER = `🔍 **Diagnóstico**\nRevise la temperatura del animal. ${HOSTILE_MARKUP}`;

export interface FakeModel {
  /** The chat-completions address the run's cloud is given. */
  completionsUrl: string;
  /** Where the flows read what was asked (GET: every question so far, oldest first). */
  questionsUrl: string;
  close(): Promise<void>;
}

/**
 * A chat-completions service on 127.0.0.1 that answers every question the same way and keeps what
 * it was asked, for the flows (which run in other processes) to read over HTTP.
 */
export function startFakeModel(): Promise<FakeModel> {
  const questions: unknown[] = [];
  const server: Server = createServer((req, res) => {
    if (req.method === 'GET' && req.url === '/questions') {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify(questions));
      return;
    }
    let body = '';
    req.on('data', (chunk: Buffer) => (body += chunk.toString('utf8')));
    req.on('end', () => {
      questions.push(JSON.parse(body));
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ choices: [{ message: { role: 'assistant', content: MODEL_ANSWER } }] }));
    });
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => {
      const origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
      resolve({
        completionsUrl: `${origin}/v1/chat/completions`,
        questionsUrl: `${origin}/questions`,
        close: () => new Promise((done) => server.close(() => done())),
      });
    }),
  );
}

/** What the run's fake model has been asked so far. */
export async function modelQuestions(questionsUrl: string): Promise<unknown[]> {
  const res = await fetch(questionsUrl);
  return (await res.json()) as unknown[];
}
