import { AuthProvider, useAuth } from '../../access/auth';
import { KeyedScope } from './KeyedScope';
import { AppShell } from './AppShell';

function UserKeyedScope({ children }: { children: React.ReactNode }) {
  const { user } = useAuth();
  return <KeyedScope scopeKey={user?.id ?? 'anon'}>{children}</KeyedScope>;
}

/** The provider tree every path renders, outermost first. */
export function RootLayout() {
  return (
    <AuthProvider>
      <UserKeyedScope>
        <AppShell />
      </UserKeyedScope>
    </AuthProvider>
  );
}
