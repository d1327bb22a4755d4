import { Fragment, type ReactNode } from 'react';

/** Renders its children unchanged; a new key remounts everything below, so all state starts over. */
export function KeyedScope({ scopeKey, children }: { scopeKey: string; children: ReactNode }) {
  return <Fragment key={scopeKey}>{children}</Fragment>;
}
