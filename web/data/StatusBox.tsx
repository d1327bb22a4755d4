/** A tool's outcome: the success style exactly when the text begins with "✅". */
export function StatusBox({ text, testId }: { text: string; testId?: string }) {
  const ok = text.startsWith('✅');
  return (
    <p
      role="status"
      data-testid={testId}
      data-ok={ok ? 'true' : 'false'}
      className={`whitespace-pre-line rounded-lg border p-3 text-sm ${
        ok
          ? 'border-semantic-success/40 bg-semantic-success/10 text-semantic-success'
          : 'border-semantic-danger/40 bg-semantic-danger/10 text-semantic-danger'
      }`}
    >
      {text}
    </p>
  );
}
